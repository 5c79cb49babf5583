#include "app/editor/document_builder.h"

#include <algorithm>
#include <span>
#include <utility>

#include <Qsci/qsciscintillabase.h>

#include "base/read_ahead.h"

namespace quillet::app {

namespace {

constexpr size_t kMaxHeadroom = size_t{16} << 20;
constexpr size_t kMinHeadroom = size_t{64} << 10;
constexpr size_t kStageSize = size_t{1} << 20;
// A read no larger than this stays in the cache for the scan for line ends that follows it.
constexpr size_t kMaxRead = size_t{1} << 20;
// A file this big is read on a second thread while its lines are found on this one.
constexpr size_t kReadAheadFrom = size_t{8} << 20;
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

DocumentBuilder::DocumentBuilder(const QsciScintillaBase& editor, size_t capacity)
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
    if (Status ahead = appendReadAhead(reader); !ahead) return ahead;
    // The rest: all of a small file, what a file gained after it was opened, or its end.
    for (;;) {
        const size_t want = std::clamp(reader.expectedLeft(), kMinRead, kMaxRead);
        char* room = loader_->RoomForData(static_cast<ptrdiff_t>(want));
        if (room == nullptr)
            return std::unexpected(loadError(QsciScintillaBase::SC_STATUS_BADALLOC));
        const Result<size_t> got = reader.readSome({room, want});
        if (!got) return std::unexpected(got.error());
        if (*got == 0) return {};
        if (Status added = addInPlace({room, *got}); !added) return added;
    }
}

Status DocumentBuilder::appendReadAhead(ChunkedReader& reader) {
    const size_t expected = reader.expectedLeft();
    if (expected < kReadAheadFrom) return {};
    // Where the reads go: it stays put while each addition is less than what is left of it.
    char* room = loader_->RoomForData(static_cast<ptrdiff_t>(expected));
    if (room == nullptr) return std::unexpected(loadError(QsciScintillaBase::SC_STATUS_BADALLOC));
    ReadAhead ahead(reader, {room, expected}, kMaxRead);
    for (;;) {
        const Result<std::span<char>> arrived = ahead.next();
        if (!arrived) return std::unexpected(arrived.error());
        if (arrived->empty()) return {};
        if (Status added = addInPlace(*arrived); !added) return added;
    }
}

Status DocumentBuilder::addInPlace(std::span<char> bytes) {
    lineEnding_.feed({bytes.data(), bytes.size()});
    const int status = loader_->AddData(bytes.data(), static_cast<ptrdiff_t>(bytes.size()));
    if (status != QsciScintillaBase::SC_STATUS_OK) return std::unexpected(loadError(status));
    return {};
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
