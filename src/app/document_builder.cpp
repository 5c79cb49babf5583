#include "app/document_builder.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "app/byte_editor.h"
#include "base/fresh_pages.h"

namespace quillet::app {

namespace {

constexpr size_t kMaxHeadroom = size_t{16} << 20;
constexpr size_t kMinHeadroom = size_t{64} << 10;
constexpr size_t kStageSize = size_t{1} << 20;
// A read no larger than this stays in the cache for the scan for line ends that follows it.
constexpr size_t kMaxRead = size_t{1} << 20;
// A document this big has a second thread populate its pages.
constexpr size_t kPopulateFrom = size_t{32} << 20;
// Reads past the expected size (a file that grew, the read that finds the end) are this big:
// less than the least headroom, so that asking for the room does not regrow the buffer.
constexpr size_t kMinRead = size_t{16} << 10;

// Typing room after the text: regrowing a big buffer means copying all of it.
size_t headroomFor(size_t capacity) {
    return std::clamp(capacity / 16, kMinHeadroom, kMaxHeadroom);
}

Error loadError(int status) {
    return Error{status == QsciScintillaBase::SC_STATUS_BADALLOC
                     ? "not enough memory for the document"
                     : "the document could not be built"};
}

}  // namespace

DocumentBuilder::DocumentBuilder(const ByteEditor& editor, size_t capacity)
    : loader_(reinterpret_cast<ILoader*>(editor.SendScintilla(
          QsciScintillaBase::SCI_CREATELOADER,
          static_cast<unsigned long>(capacity + headroomFor(capacity)),
          static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)))) {}

DocumentBuilder::~DocumentBuilder() {
    if (loader_ != nullptr) loader_->Release();
}

Status DocumentBuilder::append(std::string_view bytes) {
    if (loader_ == nullptr) return std::unexpected(loadError(QsciScintillaBase::SC_STATUS_FAILURE));
    lineEnding_.feed(bytes);
    if (staged_.size() + bytes.size() <= kStageSize) {
        staged_.append(bytes);
        return {};
    }
    if (Status flushed = flush(); !flushed) return flushed;
    if (bytes.size() < kStageSize) {
        staged_.append(bytes);
        return {};
    }
    const int status = loader_->AddData(bytes.data(), static_cast<ptrdiff_t>(bytes.size()));
    if (status != QsciScintillaBase::SC_STATUS_OK) return std::unexpected(loadError(status));
    return {};
}

Status DocumentBuilder::appendFrom(ChunkedReader& reader) {
    if (loader_ == nullptr) return std::unexpected(loadError(QsciScintillaBase::SC_STATUS_FAILURE));
    if (Status flushed = flush(); !flushed) return flushed;
    // Faulting in the buffer's fresh pages (each zeroed by the kernel first, and on a virtual
    // machine often backed by the host as well) costs more than reading the file into them,
    // so for a big file a second core takes half of it. The room asked for here is where the
    // reads go: it stays put while each read asks for less than is left.
    std::optional<PagesPopulatedAhead> populated;
    if (const size_t expected = reader.sizeHint(); expected >= kPopulateFrom) {
        if (char* room = loader_->RoomForData(static_cast<ptrdiff_t>(expected)))
            populated.emplace(std::span(room, expected));
    }
    for (size_t done = 0;;) {
        const size_t expected = reader.sizeHint() > done ? reader.sizeHint() - done : 0;
        const size_t want = std::clamp(expected, kMinRead, kMaxRead);
        char* room = loader_->RoomForData(static_cast<ptrdiff_t>(want));
        if (room == nullptr)
            return std::unexpected(loadError(QsciScintillaBase::SC_STATUS_BADALLOC));
        const Result<size_t> got = reader.readSome({room, want});
        if (!got) return std::unexpected(got.error());
        if (*got == 0) return {};
        done += *got;
        if (populated) populated->filledUpTo(done);
        // The thread is done once the reads reach the end it was given; it must be gone
        // before the room can move, for a file that grew.
        if (done >= reader.sizeHint()) populated.reset();
        lineEnding_.feed({room, *got});
        const int status = loader_->AddData(room, static_cast<ptrdiff_t>(*got));
        if (status != QsciScintillaBase::SC_STATUS_OK) return std::unexpected(loadError(status));
    }
}

Status DocumentBuilder::flush() {
    if (staged_.empty()) return {};
    const int status = loader_->AddData(staged_.data(), static_cast<ptrdiff_t>(staged_.size()));
    staged_.clear();
    if (status != QsciScintillaBase::SC_STATUS_OK) return std::unexpected(loadError(status));
    return {};
}

Result<void*> DocumentBuilder::finish() {
    if (loader_ == nullptr) return std::unexpected(loadError(QsciScintillaBase::SC_STATUS_FAILURE));
    if (Status flushed = flush(); !flushed) return std::unexpected(flushed.error());
    return std::exchange(loader_, nullptr)->ConvertToDocument();
}

}  // namespace quillet::app
