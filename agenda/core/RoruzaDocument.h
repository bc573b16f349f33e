#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/InlineText.h"
#include "common/Moment.h"
#include "storage/core/FileIdentity.h"

namespace agenda {

using common::Moment;

// Priority codes 4 (BRANCA) to 13 (PRETA); also the index of the colour's icon.
constexpr int kFirstPriority = 4;
constexpr int kLastPriority = 13;
constexpr int kPriorityCount = 10;

// The word that starts the colour's legend line in the buffer (BRANCA ... PRETA).
std::string_view priorityFileKey(int index);   // index 0..9
// The caption of the colour's item in the tree's pop-up menu ("Prioridade: BRANCA", "AZUL", ...).
std::string_view priorityCaption(int index);   // index 0..9
constexpr int priorityIndex(int code) { return code - kFirstPriority; }

struct Activity {
    Moment DataHora = 0;
    common::InlineText Texto;  // UTF-8
    std::int16_t Prioridade = kFirstPriority;
    friend bool operator==(const Activity&, const Activity&) = default;
};

struct LegendEntry {
    std::string Rotulo;  // UTF-8, at most 50 characters
    int DiasAviso = 0;   // -1 to 365
    friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

using Legend = std::array<LegendEntry, kPriorityCount>;

// An activity can be added while count - 1 <= 25000, i.e. while the list holds at most 25001.
constexpr std::size_t kCapacityLimit = 25000;
extern const char* const kCapacityMessage;

extern const char* const kNewDocumentName;     // "NovaAgenda.za"
extern const char* const kLastUpdatePrefix;    // "Arquivo atualizado em: "

// The one agenda the program has open. Activities are held by value; a position in the
// list is valid until the next sort, as the day tree's nodes expect.
class RoruzaDocument {
public:
    std::vector<Activity> activities;
    Legend legend{};
    std::string password;          // empty = not protected
    std::string fileName = kNewDocumentName;
    bool modified = false;
    bool refreshPending = false;
    std::string lastUpdateText = kLastUpdatePrefix;
    std::optional<std::filesystem::file_time_type> fileStamp;
    // The file as the last load or save found it, so a save never replaces what another
    // program wrote since.
    std::optional<storage::FileIdentity> loadedFile;

    std::size_t count() const { return activities.size(); }
    // The capacity rule of the activity dialog and the periodic scheduler.
    bool atCapacity() const { return activities.size() > kCapacityLimit + 1; }

    void add(Activity a) { activities.push_back(std::move(a)); }
    void removeAt(std::size_t position);
    // Chronological by DataHora; equal moments keep no defined order.
    void sort();

    void clearLegend();                 // ten empty labels, 0 days
    // Empty list, no password, no file stamp, last-update text reset. The legend and the
    // file name are left alone: callers decide (see resetToNew).
    void clearContents();
    // What "Novo" makes: clearContents, clearLegend, file name "NovaAgenda.za",
    // not modified, refresh pending.
    void resetToNew();
};

}  // namespace agenda
