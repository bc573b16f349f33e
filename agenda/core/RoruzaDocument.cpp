#include "agenda/core/RoruzaDocument.h"

#include <algorithm>

namespace agenda {

const char* const kCapacityMessage =
    "Este arquivo já possui mais de 25.000 atividades agendadas. \r"
    "Remova algumas atividades ou crie um novo arquivo para poder inserir novas atividades, ";
const char* const kNewDocumentName = "NovaAgenda.za";
const char* const kLastUpdatePrefix = "Arquivo atualizado em: ";

namespace {

constexpr std::string_view kFileKeys[kPriorityCount] = {
    "BRANCA", "AZUL", "VERDE", "AMARELA", "VERMELHA",
    "LARANJA", "ROSA", "MARROM", "TEAL", "PRETA"};

constexpr std::string_view kCaptions[kPriorityCount] = {
    "Prioridade: BRANCA", "AZUL", "VERDE", "AMARELA", "VERMELHA",
    "LARANJA", "ROSA", "MARROM", "AZUL PETRÓLEO", "PRETA"};

}  // namespace

std::string_view priorityFileKey(int index) {
    if (index < 0 || index >= kPriorityCount) return {};
    return kFileKeys[index];
}

std::string_view priorityCaption(int index) {
    if (index < 0 || index >= kPriorityCount) return {};
    return kCaptions[index];
}

void RoruzaDocument::removeAt(std::size_t position) {
    if (position >= activities.size()) return;
    activities.erase(activities.begin() + static_cast<std::ptrdiff_t>(position));
}

void RoruzaDocument::sort() {
    const auto earlier = [](const Activity& a, const Activity& b) { return a.DataHora < b.DataHora; };
    // A file comes in already in order; a stable sort would still move every record many times.
    if (std::is_sorted(activities.begin(), activities.end(), earlier)) return;
    // Stable, so that a save and reload keeps equal moments in the order the user saw them.
    std::stable_sort(activities.begin(), activities.end(), earlier);
}

void RoruzaDocument::clearLegend() { legend = Legend{}; }

void RoruzaDocument::clearContents() {
    activities.clear();
    password.clear();
    fileStamp.reset();
    loadedFile.reset();
    lastUpdateText = kLastUpdatePrefix;
}

void RoruzaDocument::resetToNew() {
    clearContents();
    clearLegend();
    fileName = kNewDocumentName;
    modified = false;
    refreshPending = true;
}

}  // namespace agenda
