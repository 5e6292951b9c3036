#pragma once
// The members of the configuration document that go straight into the settings, in the
// order they are applied, and the one function that applies a run of them.
#include <cstddef>
#include <vector>

#include <rapidjson/fwd.h>

namespace remote_config {

enum class MemberKind {
    Number,        // an integer, stored as it is
    NumberFlag,    // an integer, on when non-zero
    Text,          // a text, stored as it is
    TextFlag,      // a text, on only for "1"
    Packed,        // a text cut into slices (see Slice)
    DigitPerSlot,  // a text, character i into the key format with i + 1, slots 1..4
    OffsetWeekday, // an integer minus the protocol offset, kept when 0..6
    OffsetPrice,   // an integer minus the protocol offset, kept when 0 or more
};

struct Slice {
    size_t first;
    size_t length;
    const char* key;
    bool flag;  // a text flag ("1" is on) rather than a number
};

struct Member {
    const char* name;
    MemberKind kind;
    const char* key;  // for DigitPerSlot a key format with one %d
    std::vector<Slice> slices;
};

constexpr int kMaxDigitSlots = 4;

// From "WeeT" to "BRateMus", and from "FItemCount" to "LogBoCo" ("QcVer", a download, is
// applied by the caller where it stands: between "LDKep" and "AbExa").
const std::vector<Member>& membersBeforeBanner();
const std::vector<Member>& membersBeforeQrCode();
const std::vector<Member>& membersAfterQrCode();

// Stores every member that is present with its exact type; the others keep their stored
// values. An empty slice of a short packed text is not stored either.
void applyMembers(const rapidjson::Value& document, const std::vector<Member>& members);
void applyMember(const rapidjson::Value& document, const Member& member);

}  // namespace remote_config
