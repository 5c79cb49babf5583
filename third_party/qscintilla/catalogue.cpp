// Scintilla's catalogue of lexers, without the language lexers this editor never uses:
// Scintilla's own catalogue would pull every one of them into the program.
#include <cstring>
#include <vector>

// Scintilla's headers expect this order.
// clang-format off
#include "ILexer.h"
#include "Scintilla.h"
#include "SciLexer.h"
#include "LexerModule.h"
#include "Catalogue.h"
// clang-format on

namespace Scintilla {

namespace {

std::vector<LexerModule*>& modules() {
    static std::vector<LexerModule*> added;
    return added;
}

}  // namespace

const LexerModule* Catalogue::Find(int language) {
    for (const LexerModule* module : modules()) {
        if (module->GetLanguage() == language) return module;
    }
    return nullptr;
}

const LexerModule* Catalogue::Find(const char* languageName) {
    if (languageName == nullptr) return nullptr;
    for (const LexerModule* module : modules()) {
        if (module->languageName != nullptr && std::strcmp(module->languageName, languageName) == 0)
            return module;
    }
    return nullptr;
}

void Catalogue::AddLexerModule(LexerModule* module) {
    static int nextLanguage = SCLEX_AUTOMATIC + 1;
    if (module->GetLanguage() == SCLEX_AUTOMATIC) module->language = nextLanguage++;
    modules().push_back(module);
}

}  // namespace Scintilla

// Called once by QScintilla's widget to make sure the lexers are linked; there are none.
int Scintilla_LinkLexers() {
    return 1;
}
