#pragma once
// Up to nine check boxes of which exactly one is selected. The members are
// not owned.
#include <cstdint>

#include "engine/ui/CheckBox.h"

class RadioGroup {
public:
    static constexpr int kMaxMembers = 9;

    RadioGroup() = default;
    virtual ~RadioGroup() = default;

    // Appends while there are fewer than nine members; returns the count.
    int add(CheckBox* member);
    CheckBox* getMember(int index) const;
    int getMemberCount() const { return memberCount; }
    int getSelected() const { return selected; }
    // Ignored out of range or for a disabled member.
    void select(int index);
    void update(int frameMs);
    Result draw(GraphicsDevice* graphicsDevice, uint32_t colour, uint32_t textColour, uint32_t disabledColour,
                uint32_t disabledTextColour);

private:
    CheckBox* members[kMaxMembers + 1] = {};
    int selected = 0;
    int memberCount = 0;
};
