#include "engine/ui/RadioGroup.h"

int RadioGroup::add(CheckBox* member) {
    if (member && memberCount < kMaxMembers) members[memberCount++] = member;
    return memberCount;
}

CheckBox* RadioGroup::getMember(int index) const {
    return index >= 0 && index < memberCount ? members[index] : nullptr;
}

void RadioGroup::select(int index) {
    CheckBox* chosen = getMember(index);
    if (!chosen || !chosen->isEnabled()) return;
    for (int i = 0; i < memberCount; ++i) members[i]->setChecked(false);
    chosen->setChecked(true);
    selected = index;
}

void RadioGroup::update(int frameMs) {
    for (int i = 0; i < memberCount; ++i) members[i]->update(frameMs);
    for (int i = 0; i < memberCount; ++i) {
        if (members[i]->wasClicked()) select(i);
    }
}

Result RadioGroup::draw(GraphicsDevice* gd, uint32_t colour, uint32_t textColour, uint32_t disabledColour,
                        uint32_t disabledTextColour) {
    for (int i = 0; i < memberCount; ++i) {
        CheckBox* m = members[i];
        const bool on = m->isEnabled();
        if (Label* label = m->getLabel()) label->setTextColours(on ? textColour : disabledTextColour, 0);
        const uint32_t boxColour = on ? (m->isMouseOver() ? 0xFF00FF00 : colour) : disabledColour;
        m->drawWithLabelColour(gd, boxColour, on ? textColour : disabledTextColour);
    }
    return RC_OK;
}
