/*
 * Keeps one list of raw pointers to the enabled texts, filled and emptied by the component
 * callbacks.
 */
#include "platform/engine/TextMesh.h"

#include <algorithm>

namespace vc::engine {
namespace {

std::vector<TextMesh*>& EnabledTexts() {
    static std::vector<TextMesh*> texts;
    return texts;
}

}  // namespace

void TextMesh::OnEnable() {
    std::vector<TextMesh*>& texts = EnabledTexts();
    if (std::find(texts.begin(), texts.end(), this) == texts.end()) texts.push_back(this);
}

void TextMesh::OnDisable() { std::erase(EnabledTexts(), this); }

// Erasing again after OnDisable does nothing, and no destroyed text stays listed.
void TextMesh::OnDestroy() { std::erase(EnabledTexts(), this); }

const std::vector<TextMesh*>& TextMesh::AllEnabled() { return EnabledTexts(); }

}  // namespace vc::engine
