#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/file_read.h"
#include "textops/line_ending.h"

class QsciScintillaBase;

// Scintilla's interface for filling a document that no view shows yet (SCI_CREATELOADER).
// Scintilla does not install the header that declares it; this is its form in the build of
// it we make (RoomForData is ours), with its own name, so that the object Scintilla hands
// over really is of this type.
class ILoader {
  public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, ptrdiff_t length) = 0;  // a SC_STATUS_* code
    virtual void* ConvertToDocument() = 0;
    // Room for `length` bytes at the end: bytes written there and then given to AddData are
    // not copied again. Null when out of memory.
    virtual char* RoomForData(ptrdiff_t length) = 0;

  protected:
    ~ILoader() = default;
};

namespace quillet::app {

class ByteEditor;

// A new document filled away from any view: no notifications, no undo, no style bytes,
// and the buffer allocated once. ByteEditor::adopt or replaceDocument swaps it in for the
// editor's document in one step; a document never swapped in is released with the builder.
class DocumentBuilder {
  public:
    // Room for `capacity` bytes and some typing after them, so neither filling the
    // document nor the first keystrokes regrow its buffer.
    DocumentBuilder(const QsciScintillaBase& editor, size_t capacity);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    // Appends bytes exactly as they are. Small pieces are gathered first, as each call
    // into Scintilla has a cost of its own.
    Status append(std::string_view bytes);

    // Appends what is left of `reader`'s file, read straight into the document's buffer; a
    // big file on a second thread, while this one finds the lines of what has arrived.
    Status appendFrom(ChunkedReader& reader);

    // The first line end among the bytes appended so far, if any.
    std::optional<textops::LineEnding> firstLineEnding() const { return lineEnding_.result(); }

  private:
    friend class ByteEditor;

    Status flush();
    // Appends what is expected of a big file, read on a second thread; nothing for a small one.
    Status appendReadAhead(ChunkedReader& reader);
    // Adds bytes written into the room the loader gave.
    Status addInPlace(std::span<char> bytes);
    // The filled document, with one reference the caller now owns; null on failure.
    Result<void*> finish();

    ILoader* loader_;
    std::string staged_;
    textops::FirstLineEnding lineEnding_;
};

}  // namespace quillet::app
