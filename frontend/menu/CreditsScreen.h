#pragma once
// The program's version and the credits, each line typed out after its own
// delay at 10 ms a character, over the dark start picture.
#include <string>
#include <vector>

#include "engine/ui/MenuScreen.h"

class TypewriterLabel;

class CreditsScreen : public MenuScreen {
public:
    static constexpr int kMsPerCharacter = 10;

    // One line as shown; lines of a multi-line entry follow each other, each
    // starting when the one before it has been typed.
    struct Line {
        std::string text;
        float x, y, width, height;
        int delayMs;
        uint32_t colour, shadow;
        float scale;
        bool topCentred;
    };
    // The lines for a program version (102 gives "Skimmerdash v 1.02").
    static std::vector<Line> lines(int version);

    CreditsScreen();
    ~CreditsScreen() override;

    Result load() override;
    void release() override;
    void handleInput() override;
    void update() override;
    void render() override;

    std::vector<TypewriterLabel*> labels;
    int32_t msSinceEntering = 0;
};
