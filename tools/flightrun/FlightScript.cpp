#include "tools/flightrun/FlightScript.h"

#include <cmath>
#include <cstdio>

#include "platform/system/TokenReader.h"

namespace {

std::string shortNumber(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

class LineParser {
public:
    LineParser(std::string_view text, const std::string& name, int lineNumber)
        : reader_(text, name), name_(name), lineNumber_(lineNumber) {}

    bool number(float& out, const char* what) { return reader_.readFloat(out, what); }
    bool positive(float& out, const char* what, float most) {
        if (!number(out, what)) return false;
        if (!(out > 0)) return fail(std::string(what) + " must be above 0");
        if (out > most) return fail(std::string(what) + " must be at most " + shortNumber(most));
        return true;
    }
    bool coordinate(float& out, const char* what) {
        if (!number(out, what)) return false;
        if (std::fabs(out) > kFlightScriptMaxCoordinate)
            return fail(std::string(what) + " must lie within " + shortNumber(kFlightScriptMaxCoordinate));
        return true;
    }
    bool vec(Vec3& out, const char* what) {
        return coordinate(out.x, what) && coordinate(out.y, what) && coordinate(out.z, what);
    }
    bool integer(int& out, int lo, int hi, const char* what) { return reader_.readIntIn(out, lo, hi, what); }
    bool word(std::string& out, const char* what) {
        std::string_view token;
        if (!reader_.read(token, what)) return false;
        out = std::string(token);
        return true;
    }
    bool objectName(std::string& out) {
        if (!word(out, "a name")) return false;
        if (out.size() > kFlightScriptMaxName) return fail("a name is longer than 63 characters");
        return true;
    }
    bool end() {
        if (reader_.failed()) return false;
        if (!reader_.atEnd()) return fail("the line goes on after its last value");
        return true;
    }
    bool fail(const std::string& why) {
        if (why_.empty()) why_ = why;
        return false;
    }
    std::string error() const {
        std::string why = why_;
        if (why.empty()) {
            // The reader's own text names line 1 of this one line.
            const std::string& e = reader_.error();
            size_t colon = e.find(": ");
            why = colon == std::string::npos ? e : e.substr(colon + 2);
            const std::string fileEnds = "the file ends";
            if (why.rfind(fileEnds, 0) == 0) why = "the line ends" + why.substr(fileEnds.size());
        }
        return name_ + ", line " + std::to_string(lineNumber_) + ": " + why;
    }
    TokenReader& reader() { return reader_; }

private:
    TokenReader reader_;
    std::string name_;
    int lineNumber_;
    std::string why_;
};

bool parseLine(LineParser& p, const std::string& command, FlightScript& out) {
    if (command == "ground") {
        if (!p.coordinate(out.groundHeight, "the ground height") ||
            !p.positive(out.groundSize, "the ground size", 2 * kFlightScriptMaxCoordinate))
            return false;
        out.hasGround = true;
    } else if (command == "start") {
        FlightScript::Start s;
        int enabled = 0;
        if (!p.vec(s.position, "a start position") || !p.vec(s.direction, "a start direction") ||
            !p.integer(s.list, 0, 3, "a start list 0..3") || !p.integer(enabled, 0, 1, "an enabled flag 0 or 1"))
            return false;
        s.enabled = enabled != 0;
        out.starts.push_back(s);
    } else if (command == "body") {
        FlightScript::Body b;
        if (!p.objectName(b.name) || !p.vec(b.position, "a body position") ||
            !p.positive(b.edge, "the edge", kFlightScriptMaxEdge))
            return false;
        if (out.bodies.size() >= kFlightScriptMaxObjects) return p.fail("too many bodies");
        out.bodies.push_back(b);
    } else if (command == "pilot") {
        FlightScript::Pilot a;
        std::string shape;
        if (!p.objectName(a.name) || !p.word(shape, "a shape")) return false;
        if (shape != "box" && shape != "rig" && shape != "aircraft")
            return p.fail("a pilot is a box, the rig or an aircraft, not \"" + shape + "\"");
        if (out.pilots.size() >= 8) return p.fail("at most 8 pilots have start slots");
        if (shape == "aircraft") {
            if (!p.word(a.aircraftFolder, "an aircraft folder")) return false;
            out.pilots.push_back(a);
            return p.end();
        }
        if (shape == "rig") {
            a.rig = true;
            out.pilots.push_back(a);
            return p.end();
        }
        if (!p.positive(a.mass, "the mass", kFlightScriptMaxMass) ||
            !p.positive(a.moi.x, "an inertia", kFlightScriptMaxMass) ||
            !p.positive(a.moi.y, "an inertia", kFlightScriptMaxMass) ||
            !p.positive(a.moi.z, "an inertia", kFlightScriptMaxMass) || !p.positive(a.edge, "the edge", kFlightScriptMaxEdge))
            return false;
        out.pilots.push_back(a);
    } else if (command == "at") {
        FlightScript::ChannelCommand c;
        std::string what, pilot;
        if (!p.integer(c.step, 0, kFlightScriptMaxSteps, "a step") || !p.word(what, "channel")) return false;
        if (what != "channel" && what != "launch")
            return p.fail("at a step only \"channel\" or \"launch\" may follow, not \"" + what + "\"");
        if (!p.word(pilot, "a pilot name")) return false;
        c.pilot = -1;
        for (size_t i = 0; i < out.pilots.size(); ++i)
            if (out.pilots[i].name == pilot) c.pilot = int(i);
        if (c.pilot < 0) return p.fail("no pilot \"" + pilot + "\" is named before this line");
        if (what == "launch") {
            FlightScript::Launch l;
            l.step = c.step;
            l.pilot = c.pilot;
            if (!p.coordinate(l.height, "a launch height") || !p.coordinate(l.speed, "a launch speed")) return false;
            if (std::fabs(l.speed) > 150) return p.fail("a launch speed must lie within 150");
            if (out.launches.size() >= kFlightScriptMaxObjects) return p.fail("too many launches");
            out.launches.push_back(l);
            return p.end();
        }
        if (!p.integer(c.channel, 0, 7, "a channel 0..7") ||
            !p.integer(c.value, -kFlightScriptMaxCommand, kFlightScriptMaxCommand, "a channel value"))
            return false;
        if (out.commands.size() >= kFlightScriptMaxObjects * 10) return p.fail("too many channel commands");
        out.commands.push_back(c);
    } else if (command == "seed") {
        int seed = 0;
        if (!p.integer(seed, 0, 2147483647, "a seed")) return false;
        out.seed = uint32_t(seed);
    } else if (command == "steps") {
        if (!p.integer(out.steps, 0, kFlightScriptMaxSteps, "a step count")) return false;
    } else if (command == "print") {
        std::string_view token;
        if (p.reader().next(token) && token == "parts") {
            out.printParts = true;
            return p.end();
        }
        if (p.reader().failed()) return false;
        if (token.empty()) return p.fail("print needs an interval or \"parts\"");
        TokenReader number(token, "print");
        if (!number.readIntIn(out.printEvery, 1, kFlightScriptMaxSteps, "a print interval"))
            return p.fail("a print interval 1.." + std::to_string(kFlightScriptMaxSteps) + " or \"parts\" must follow print");
    } else {
        return p.fail("unknown command \"" + command + "\"");
    }
    return p.end();
}

}  // namespace

bool parseFlightScript(std::string_view text, const std::string& name, FlightScript& out, std::string& error) {
    FlightScript script;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        LineParser p(line, name, lineNumber);
        std::string_view first;
        if (!p.reader().next(first)) {
            if (p.reader().failed()) {
                error = p.error();
                return false;
            }
            continue;
        }
        if (first[0] == '#') continue;
        if (!parseLine(p, std::string(first), script)) {
            error = p.error();
            return false;
        }
    }
    out = std::move(script);
    return true;
}
