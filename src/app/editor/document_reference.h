#pragma once

#include <utility>

#include <Qsci/qsciscintillabase.h>

namespace quillet::app {

// One reference to a Scintilla document that no view needs to show, released with this
// object. Any editor can release a document; `owner` is the one that holds this.
class DocumentReference {
  public:
    // Takes over one reference the caller holds.
    DocumentReference(const QsciScintillaBase& owner, void* document)
        : owner_(&owner), document_(document) {}
    ~DocumentReference() {
        if (document_ != nullptr)
            owner_->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document_);
    }
    DocumentReference(DocumentReference&& other) noexcept
        : owner_(other.owner_), document_(std::exchange(other.document_, nullptr)) {}
    DocumentReference& operator=(DocumentReference&& other) noexcept {
        std::swap(owner_, other.owner_);
        std::swap(document_, other.document_);
        return *this;
    }
    DocumentReference(const DocumentReference&) = delete;
    DocumentReference& operator=(const DocumentReference&) = delete;

    void* get() const { return document_; }
    // Hands the reference over to the caller.
    void* release() { return std::exchange(document_, nullptr); }

  private:
    const QsciScintillaBase* owner_;
    void* document_;
};

}  // namespace quillet::app
