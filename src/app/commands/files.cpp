#include "app/commands/files.h"

#include <QLineEdit>
#include <QPointer>
#include <filesystem>

#include "app/commands/disk_changes.h"
#include "atomicfile/atomic_file.h"
#include "base/file_mode.h"
#include "base/file_read.h"
#include "base/file_status.h"
#include "base/fs_path.h"
#include "base/link_target.h"
#include "base/paths.h"
#include "base/utf8.h"

namespace quillet::app {

namespace {

constexpr mode_t kNewFileMode = 0644;

bool isPlainFileName(const std::string& name) {
#ifdef _WIN32
    // Windows refuses these in names, but for ':', which names a hidden stream of a file:
    // "notes:old" would write text no folder listing shows.
    if (name.find_first_of("<>:\"|?*") != std::string::npos) return false;
#endif
    return !name.empty() && name == baseName(name) &&
           name.find(kPathSeparator) == std::string::npos && name != "." && name != "..";
}

}  // namespace

// The file goes from disk into the new document in chunks, never held twice.
void Files::readAndOpen(const std::string& path) {
    // Refused here when over the limit, before the document's buffer is sized from it.
    Result<ChunkedReader> reader = ChunkedReader::open(path, kReadLimit);
    if (!reader) {
        dialogs_.error(reader.error());
        return;
    }
    Result<Document*> document =
        Document::filled(randomID(), path, reader->sizeHint(), fillFrom(*reader));
    if (!document) {
        dialogs_.error(document.error());
        return;
    }
    (*document)->setDiskStamp(fileStampOf(path));
    workspace_.add(*document);
    settings_.addRecent(path);
    status_.set("Opened: " + path);
}

void Files::open() {
    dialogs_.openFile([this](const FileChoice& choice) {
        if (choice.error) {
            dialogs_.error(*choice.error);
            return;
        }
        if (choice.chosen()) readAndOpen(cleanPath(choice.path));
    });
}

void Files::openPath(std::string_view path) {
    const std::string cleaned = cleanPath(path);
    if (const Document* open = workspace_.findByPath(cleaned)) {
        workspace_.activate(workspace_.indexOf(open));
        return;
    }
    readAndOpen(cleaned);
}

void Files::openPaths(const std::vector<std::string>& paths) {
    const Settings::Batch batch(settings_);
    for (const std::string& path : paths)
        openPath(path);
}

void Files::openFromCommandLine(std::string_view path) {
    std::string absolute = cleanPath(path);
    if (!isAbsolutePath(absolute)) {
        std::error_code error;
        absolute = joinPath({utf8Path(std::filesystem::current_path(error)), absolute});
    }
    if (!isMissing(absolute)) {
        openPath(absolute);
        return;
    }
    if (workspace_.findByPath(absolute) != nullptr) return;
    auto* document = new Document(randomID());
    document->setPath(absolute);
    workspace_.add(document);
}

void Files::save() {
    Document* document = workspace_.active();
    if (document == nullptr) return;
    if (document->path().empty()) {
        saveAs();
        return;
    }
    // The answers act on the document asked about, if it is still open.
    const QPointer<Document> asked = document;
    const auto next = [this, asked] {
        if (asked) saveUnlessProtected(*asked, asked->path());
    };
    if (!changedOnDisk(*document)) {
        next();
        return;
    }
    // Another program wrote the file since: its changes are not overwritten unasked.
    dialogs_.confirm("File changed on disk",
                     QString::fromUtf8(document->path()) +
                         " was changed by another program since it was opened here. "
                         "Overwrite it?",
                     SafeAnswer::No, [next](bool yes) {
                         if (yes) next();
                     });
}

void Files::saveAs() {
    const QPointer<Document> document = workspace_.active();
    if (document == nullptr) return;
    dialogs_.openFolder([this, document](const FileChoice& folder) {
        if (folder.error) {
            dialogs_.error(*folder.error);
            return;
        }
        if (!folder.chosen() || !document) return;
        auto* name = new QLineEdit;
        const std::string shown = document->displayName();
        name->setText(document->path().empty() || shown == "Untitled" ? QString("untitled.txt")
                                                                      : QString::fromUtf8(shown));
        // Selected up to its extension, as file dialogs do: typing replaces the name only.
        const qsizetype dot = name->text().lastIndexOf('.');
        name->setSelection(0, dot > 0 ? dot : name->text().size());
        const std::string folderPath = cleanPath(folder.path);
        dialogs_.form(
            "Save As", "Save", "Cancel", {{"File name", name}}, {},
            [this, document, name, folderPath](bool yes) {
                if (!yes || !document) return;
                const QByteArray typed = name->text().toUtf8();
                const std::string trimmed(
                    trimWhiteSpace({typed.constData(), static_cast<size_t>(typed.size())}));
                if (!isPlainFileName(trimmed)) {
                    dialogs_.error(Error{"enter a valid file name without folder separators"});
                    return;
                }
                saveAfterAsking(*document, joinPath({folderPath, trimmed}));
            });
    });
}

// Saves to `target` once the user has agreed to replace another file there.
void Files::saveAfterAsking(Document& document, const std::string& target) {
    const bool replacesAnother = nameIsTaken(target) && !samePath(target, document.path());
    const QPointer<Document> asked = &document;
    auto next = [this, asked, target] {
        if (asked) saveUnlessProtected(*asked, target);
    };
    if (!replacesAnother) {
        next();
        return;
    }
    dialogs_.confirm("Replace file?",
                     QString::fromUtf8(target) + " already exists. Do you want to replace it?",
                     SafeAnswer::No, [next](bool yes) {
                         if (yes) next();
                     });
}

// A save puts a new file in the old one's place: whatever protected the old file (its
// read-only bit, its owner, its other names) would not carry over, so the user decides.
void Files::saveUnlessProtected(Document& document, const std::string& target) {
    const QPointer<Document> asked = &document;
    auto write = [this, asked, target] {
        if (!asked) return;
        if (Status saved = saveTo(*asked, target); !saved) dialogs_.error(saved.error());
    };
    const std::optional<FileProtection> protection = fileProtectionOf(target);
    QStringList reasons;
    if (protection && protection->readOnly) reasons << "is read-only";
    if (protection && protection->otherOwner) reasons << "belongs to another user";
    if (protection && protection->links > 1)
        reasons << QString("has %1 hard links").arg(protection->links);
    if (reasons.empty()) {
        write();
        return;
    }
    const QString listed = reasons.size() == 1 ? reasons.front()
                                               : reasons.mid(0, reasons.size() - 1).join(", ") +
                                                     " and " + reasons.back();
    dialogs_.confirm("Protected file",
                     QString::fromUtf8(target) + " " + listed +
                         ". Saving replaces it with a new file: save anyway?",
                     SafeAnswer::No, [write](bool yes) {
                         if (yes) write();
                     });
}

Status Files::saveTo(Document& document, std::string_view path) {
    if (path.empty()) return fail("invalid save path");
    // Through a symbolic link, the link's target is replaced and the link stays.
    const Result<std::string> resolved = finalTarget(path);
    if (!resolved) return fail("atomic save failed: " + resolved.error().message);
    const std::string& target = *resolved;
    const mode_t perm = permissionBitsOr(target, kNewFileMode);
    // Written from either side of the editor's gap, so saving never moves the text.
    const std::array<std::string_view, 2> text = document.editor().pieces();
    if (Status written = atomicfile::Write(target, text, perm); !written) {
        return fail("atomic save failed: " + written.error().message);
    }
    document.markSaved(cleanPath(path), fileStampOf(target));
    settings_.addRecent(document.path());
    status_.set("Saved atomically: " + document.path());
    return {};
}

}  // namespace quillet::app
