/*
 * Draws nicks from a fixed table by random index. Nothing remembers earlier draws, so two computer
 * players can get the same nick.
 */
#include "toolbox/leaderboard/RandomName.h"

#include "platform/engine/Random.h"

namespace Norra::Toolbox {

namespace {
// The size comes from kCount, not from the list. Extra names would not compile, but missing ones
// would leave null pointers at the end, from which Get must not build a string; change kCount
// together with the list.
constexpr std::array<const char*, RandomName::kCount> _names = {
    "Casey", "Quinn", "Harley", "Reese", "Robbie", "Tommie", "Justice", "Kris", "Carey", "Emerson", "Jessie",
    "Marion", "Jackie", "Jody", "Kerry", "Riley", "Peyton", "Skyler", "Dakota", "Rowan", "Sage", "Avery",
    "Jordan", "Taylor", "Morgan", "Parker", "Hayden", "Jamie", "Finley", "Elliott", "Emery", "Ashton",
    "Blake", "Cameron", "Charlie", "Dallas", "Devon", "Drew", "Eden", "Ellis", "Frankie", "Gray", "Harper",
    "Hunter", "Jaden", "Jules", "Kai", "Kendall", "Lane", "Lee", "Logan", "London", "Lou", "Marley", "Micah",
    "Milan", "Monroe", "Noel", "Oakley", "Phoenix", "Presley", "Raleigh", "Ray", "Remy", "Ripley", "River",
    "Robin", "Ryan", "Sam", "Sasha", "Scout", "Shay", "Shiloh", "Sidney", "Stevie", "Sutton", "Tatum",
    "Teagan", "Toby", "Tracy", "Tyler", "Wren", "Zion", "Alexis", "Arden", "Ari", "Aubrey", "Bailey",
    "Billie", "Brett", "Channing", "Corey", "Dana", "Darcy", "Denver", "Dylan", "Ember", "Emory", "Jaime",
    "Jean", "Kelly", "Landry", "Lennon", "Leslie", "Mackenzie", "Merritt", "Nicky", "Payton", "Camdyn",
    "Krishna", "Demetrice", "Berkley", "Linden"};
}  // namespace

// The maximum of Range is exclusive, so the index runs from 0 to kCount - 1, here 112.
std::string RandomName::Get() { return _names[static_cast<size_t>(engine::Random::Range(0, kCount))]; }

const std::array<const char*, RandomName::kCount>& RandomName::Names() { return _names; }

}  // namespace Norra::Toolbox
