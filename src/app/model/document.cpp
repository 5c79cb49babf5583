#include "app/model/document.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "base/base64.h"
#include "base/paths.h"
#include "base/random.h"
#include "textops/line_ending.h"

namespace quillet::app {

Document::Document(std::string id, QObject* parent)
    : QObject(parent), id_(std::move(id)), editor_(new ByteEditor) {
    connect(editor_, &ByteEditor::changed, this, &Document::onUserEdit);
    connect(editor_, &ByteEditor::cursorMoved, this, &Document::cursorMoved);
    connect(editor_, &ByteEditor::filesDropped, this, &Document::filesDropped);
}

Document::~Document() {
    // A document leaves the workspace through deleteLater, so whatever its editor was
    // handling (files dropped on it that replace this document) is over by now. The window
    // deletes the editor it shows itself when it goes first.
    delete editor_;
}

Result<Document*> Document::filled(std::string id, std::string_view path, size_t sizeHint,
                                   const DocumentFill& fill) {
    auto document = std::make_unique<Document>(std::move(id));
    document->setPath(path);
    if (Status done = document->refill(sizeHint, fill); !done) return std::unexpected(done.error());
    return document.release();
}

std::string Document::displayName() const {
    return path_.empty() ? "Untitled" : baseName(path_);
}

std::string Document::shownName() const {
    return deletedOnDisk_ ? displayName() + " (deleted)" : displayName();
}

bool Document::isUntouched() const {
    return path_.empty() && !modified_ && editor_ && editor_->length() == 0;
}

void Document::setPath(std::string_view path) {
    std::string cleaned = path.empty() ? std::string() : cleanPath(path);
    if (path_ == cleaned) return;
    path_ = std::move(cleaned);
    deletedOnDisk_ = false;  // whatever became of the old file, the new one is another
    emit pathChanged();
}

void Document::setModified(bool modified) {
    if (modified_ == modified) return;
    modified_ = modified;
    emit modifiedChanged();
}

void Document::markEdited() {
    setModified(true);
    emit edited();
}

void Document::markSaved(std::string_view path, std::optional<FileStamp> stamp) {
    setPath(path);
    setDeletedOnDisk(false);
    diskStamp_ = std::move(stamp);
    setFindFrom(0);
    setModified(false);
    emit saved();
}

void Document::onUserEdit() {
    setFindFrom(0);
    markEdited();
}

Status Document::refill(size_t sizeHint, const DocumentFill& fill, std::optional<int64_t> caret) {
    DocumentBuilder built(*editor_, sizeHint);
    if (Status filled = fill(built); !filled) return filled;
    if (Status adopted = editor_->adopt(built, caret); !adopted) return adopted;
    editor_->setLineEnding(built.firstLineEnding().value_or(textops::LineEnding::Lf));
    return {};
}

Status Document::reload(const std::string& file, size_t readLimit) {
    Result<ChunkedReader> reader = ChunkedReader::open(file, readLimit);
    if (!reader) return std::unexpected(reader.error());
    // Read whole before the document changes: a read that fails halfway changes nothing.
    std::string text;
    text.reserve(reader->sizeHint());
    textops::FirstLineEnding ending;
    Status read = reader->readAll([&](std::string_view chunk) -> Status {
        ending.feed(chunk);
        text.append(chunk);
        return {};
    });
    if (!read) return read;
    const int64_t row = editor_->caretRow();
    // One undoable step: Undo brings back the text as it was before the other program's
    // change, which may be the only copy of it left.
    editor_->replaceRange(0, editor_->length(), text);
    editor_->setLineEnding(ending.result().value_or(textops::LineEnding::Lf));
    editor_->setCaretQuietly(editor_->lineStart(std::min(row, editor_->lineCount() - 1)));
    diskStamp_ = fileStampOf(file);
    setFindFrom(0);
    setDeletedOnDisk(false);
    emit reloaded();
    return {};
}

void Document::markDeletedOnDisk() {
    if (deletedOnDisk_) return;
    setDeletedOnDisk(true);
    // The text is now its only copy: unsaved, so every close asks and recovery keeps it.
    markEdited();
}

void Document::setDeletedOnDisk(bool deleted) {
    if (deletedOnDisk_ == deleted) return;
    deletedOnDisk_ = deleted;
    emit pathChanged();  // the name shown changes with it
}

DocumentFill fillFrom(ChunkedReader& reader) {
    return [&reader](DocumentBuilder& built) { return built.appendFrom(reader); };
}

std::string randomID() {
    std::array<unsigned char, 12> bytes{};
    if (secureRandomBytes(bytes)) {
        return encodeBase64({reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                            Base64Alphabet::UrlSafe);
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

int64_t lineCount(std::string_view text) {
    return static_cast<int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace quillet::app
