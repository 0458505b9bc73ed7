#include "engine/scenario/ScenarioRunner.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/audio/SoundSource.h"
#include "engine/app/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace eng {

namespace {

using StepError = ScenarioFailure;

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Splits off the first word; `rest` keeps the remainder, trimmed.
std::string firstWord(const std::string& s, std::string& rest) {
    const std::string t = trim(s);
    const auto sp = t.find_first_of(" \t");
    rest = sp == std::string::npos ? "" : trim(t.substr(sp));
    return t.substr(0, sp);
}

// A '#' starts a comment, except inside a quoted text.
std::string withoutComment(const std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) return line.substr(0, i);
    }
    return line;
}

std::string unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

float number(const std::string& s) {
    try {
        std::size_t used = 0;
        const float v = std::stof(s, &used);
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    throw StepError("not a number: '" + s + "'");
}

long integer(const std::string& s) {
    try {
        std::size_t used = 0;
        const long v = std::stol(s, &used);
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    throw StepError("not an integer: '" + s + "'");
}

bool boolean(const std::string& s) {
    if (s == "true") return true;
    if (s == "false") return false;
    throw StepError("expected true or false, found '" + s + "'");
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

std::string fmt(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

void near(float expected, float actual, float tol, const std::string& what) {
    if (!(std::fabs(expected - actual) <= tol)) throw StepError(what, fmt(expected), fmt(actual));
}

// Compares a field's JSON value with the scenario's text form of it.
bool matches(const nlohmann::json& actual, const std::string& expected, float tol) {
    if (actual.is_boolean()) return expected == (actual.get<bool>() ? "true" : "false");
    if (actual.is_number()) {
        try {
            return std::fabs(actual.get<double>() - std::stod(expected)) <= tol;
        } catch (const std::exception&) {
            return false;
        }
    }
    if (actual.is_null()) return expected == "null" || expected.empty();
    if (actual.is_string()) return actual.get<std::string>() == expected;
    if (actual.is_array()) {
        const auto parts = words(expected);
        if (parts.size() != actual.size()) return false;
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (!matches(actual[i], parts[i], tol)) return false;
        return true;
    }
    return actual.dump() == expected;
}

std::string show(const nlohmann::json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

struct FieldRef {
    Component* component;
    const FieldInfo* field;
};

FieldRef findField(Engine& engine, const std::string& selector) {
    const auto dot = selector.find('.');
    if (dot == std::string::npos) throw StepError("expected Type.field, found '" + selector + "'");
    const TypeInfo* type = engine.types().find(selector.substr(0, dot));
    if (!type) throw StepError("unknown component type '" + selector.substr(0, dot) + "'");
    const FieldInfo* field = type->field(selector.substr(dot + 1));
    if (!field) throw StepError(type->name + " has no field '" + selector.substr(dot + 1) + "'");
    Component* c = engine.scene() ? engine.scene()->findComponent(*type) : nullptr;
    if (!c) throw StepError("no " + type->name + " in the scene");
    return {c, field};
}

nlohmann::json prefToJson(const PrefValue& v) {
    if (auto i = std::get_if<std::int32_t>(&v)) return *i;
    if (auto f = std::get_if<float>(&v)) return *f;
    return std::get<std::string>(v);
}

nlohmann::json dumpObjects(Scene& scene) {
    nlohmann::json list = nlohmann::json::array();
    scene.visit([&](Object& o) {
        nlohmann::json comps = nlohmann::json::array();
        for (const auto& c : o.components()) comps.push_back(c->type().name);
        const Vec3 p = o.position();
        list.push_back({{"path", o.path()},
                        {"active", o.activeInHierarchy()},
                        {"tag", o.tag()},
                        {"position", {p.x, p.y, p.z}},
                        {"components", comps}});
    });
    return list;
}

}  // namespace

float ScenarioRunner::number(const std::string& text) { return eng::number(text); }

int ScenarioRunner::runFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        out_ << path << ": cannot be read\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    return runText(text.str(), path);
}

std::vector<ScenarioLine> ScenarioRunner::parse(const std::string& text) {
    std::vector<ScenarioLine> lines;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (std::string code = trim(withoutComment(line)); !code.empty()) lines.push_back({number, std::move(code)});
    return lines;
}

int ScenarioRunner::runText(const std::string& text, const std::string& name) {
    for (const auto& [number, code] : parse(text)) {
        try {
            step(code);
        } catch (const StepError& e) {
            out_ << name << ":" << number << ": " << code << "\n  " << e.what() << "\n";
            if (!e.expected.empty() || !e.actual.empty())
                out_ << "  expected: " << e.expected << "\n  actual:   " << e.actual << "\n";
            return 1;
        } catch (const std::exception& e) {
            out_ << name << ":" << number << ": " << code << "\n  " << e.what() << "\n";
            return 1;
        }
        if (engine_.quitRequested()) break;
    }
    return 0;
}

void ScenarioRunner::frames(long n) {
    for (long i = 0; i < n; ++i) {
        engine_.frame(dt_);
        if (frameHook_) frameHook_();
    }
}

Object& ScenarioRunner::target(const std::string& selector) {
    Scene* scene = engine_.scene();
    if (!scene) throw StepError("no scene is loaded");
    if (!selector.empty() && selector[0] == '@') {
        const FieldRef ref = findField(engine_, selector.substr(1));
        const nlohmann::json v = ref.field->write(*ref.component);
        Object* o = v.is_string() ? scene->find(v.get<std::string>()) : nullptr;
        if (!o) throw StepError(selector + " refers to no object");
        return *o;
    }
    Object* o = scene->find(selector);
    if (!o) throw StepError("no object at '" + selector + "'");
    return *o;
}

void ScenarioRunner::step(const std::string& line) {
    std::string rest;
    const std::string cmd = firstWord(line, rest);
    const auto args = words(rest);
    auto need = [&](std::size_t n) {
        if (args.size() < n) throw StepError("'" + cmd + "' needs " + std::to_string(n) + " argument(s)");
    };
    auto touchable = [&](const std::string& selector) -> Object& {
        Object& o = target(selector);
        if (!o.activeInHierarchy()) throw StepError("'" + selector + "' is not shown, so a player cannot touch it");
        return o;
    };

    if (cmd == "load") {
        need(1);
        engine_.loadScene(rest);
        for (int i = 0; i < 600 && engine_.loading(); ++i) frames(1);
        if (!engine_.loadErrors().empty()) {
            std::string all;
            for (const auto& e : engine_.loadErrors()) all += "\n  " + e;
            throw StepError("scene '" + rest + "' did not load:" + all);
        }
        engine_.runPendingStarts();
    } else if (cmd == "frames") {
        need(1);
        frames(integer(args[0]));
    } else if (cmd == "seconds") {
        need(1);
        frames(static_cast<long>(std::ceil(number(args[0]) / dt_ - 1e-4)));
    } else if (cmd == "dt") {
        need(1);
        dt_ = number(args[0]);
        if (!(dt_ > 0)) throw StepError("the frame time must be positive");
    } else if (cmd == "press" || cmd == "down") {
        need(1);
        Object& o = touchable(args[0]);
        engine_.ui().pressDown(o);
        if (cmd == "press") engine_.ui().pressUp(o);
    } else if (cmd == "up") {
        need(1);
        engine_.ui().pressUp(target(args[0]));
    } else if (cmd == "drag") {
        need(3);
        engine_.ui().drag(touchable(args[0]), Vec2(number(args[1]), number(args[2])));
    } else if (cmd == "slider") {
        need(2);
        Slider* s = touchable(args[0]).get<Slider>();
        if (!s) throw StepError("'" + args[0] + "' has no Slider");
        s->setValue(number(args[1]));
    } else if (cmd == "type") {
        need(1);
        std::string text;
        const std::string selector = firstWord(rest, text);
        InputField* f = touchable(selector).get<InputField>();
        if (!f) throw StepError("'" + selector + "' has no InputField");
        f->type(unquote(text));
    } else if (cmd == "key") {
        need(1);
        engine_.input().press(args[0]);
        frames(1);
        engine_.input().release(args[0]);
    } else if (cmd == "keydown") {
        need(1);
        engine_.input().press(args[0]);
    } else if (cmd == "keyup") {
        need(1);
        engine_.input().release(args[0]);
    } else if (cmd == "call") {
        need(1);
        const auto dot = args[0].find('.');
        const TypeInfo* type = engine_.types().find(args[0].substr(0, dot));
        if (!type || dot == std::string::npos) throw StepError("unknown component type in '" + args[0] + "'");
        const HandlerInfo* h = type->handler(args[0].substr(dot + 1));
        if (!h) throw StepError(type->name + " has no handler '" + args[0].substr(dot + 1) + "'");
        Component* c = engine_.scene() ? engine_.scene()->findComponent(*type) : nullptr;
        if (!c) throw StepError("no " + type->name + " in the scene");
        h->call(*c);
    } else if (cmd == "contact") {
        need(3);
        Object& o = target(args[1]);
        Contact contact{&target(args[2])};
        std::vector<Component*> comps;
        for (const auto& c : o.components())
            if (c->isActiveAndEnabled()) comps.push_back(c.get());
        for (Component* c : comps) {
            if (args[0] == "begin") c->onTriggerEnter(contact);
            else if (args[0] == "stay") c->onTriggerStay(contact);
            else if (args[0] == "end") c->onTriggerExit(contact);
            else if (args[0] == "hit") c->onCollisionEnter(contact);
            else throw StepError("contact kind is begin, stay, end or hit");
        }
    } else if (cmd == "set") {
        need(3);
        std::string tail, value;
        firstWord(rest, tail);
        const std::string key = firstWord(tail, value);
        if (args[0] == "int") engine_.prefs().setInt(key, static_cast<std::int32_t>(integer(value)));
        else if (args[0] == "float") engine_.prefs().setFloat(key, number(value));
        else if (args[0] == "string") engine_.prefs().setString(key, unquote(value));
        else throw StepError("set int|float|string KEY VALUE");
    } else if (cmd == "delete") {
        need(1);
        engine_.prefs().remove(args[0]);
    } else if (cmd == "seed") {
        need(1);
        engine_.random().seed(static_cast<std::uint64_t>(integer(args[0])));
    } else if (cmd == "expect") {
        expect(rest);
    } else if (cmd == "dump") {
        nlohmann::json prefs = nlohmann::json::object();
        for (const auto& [k, v] : engine_.prefs().all()) prefs[k] = prefToJson(v);
        nlohmann::json doc{{"prefs", prefs}, {"objects", engine_.scene() ? dumpObjects(*engine_.scene()) : nlohmann::json::array()}};
        out_ << jsonText(doc) << "\n";
    } else if (cmd == "screenshot") {
        need(1);
        frames(1);
        if (screenshot_ && !screenshot_(rest)) throw StepError("screenshot '" + rest + "' was not written");
    } else if (auto added = steps_.find(cmd); added != steps_.end()) {
        added->second(args);
    } else {
        throw StepError("unknown step '" + cmd + "'");
    }
}

void ScenarioRunner::expect(const std::string& line) {
    std::string rest;
    const std::string what = firstWord(line, rest);
    const auto args = words(rest);
    auto need = [&](std::size_t n) {
        if (args.size() < n) throw StepError("'expect " + what + "' needs " + std::to_string(n) + " argument(s)");
    };
    auto tolerance = [&](std::size_t at) { return args.size() > at ? number(args[at]) : 1e-4f; };
    PrefStore& prefs = engine_.prefs();

    if (what == "int" || what == "float" || what == "string") {
        need(2);
        std::string value;
        const std::string key = firstWord(rest, value);
        const auto stored = prefs.get(key);
        const std::string actual = !stored ? "(missing)" : show(prefToJson(*stored));
        if (what == "int") {
            if (!stored || !std::holds_alternative<std::int32_t>(*stored) || prefs.getInt(key) != integer(value))
                throw StepError("saved integer " + key, value, actual);
        } else if (what == "float") {
            if (!stored || !std::holds_alternative<float>(*stored) || std::fabs(prefs.getFloat(key) - number(value)) > 1e-4f)
                throw StepError("saved float " + key, value, actual);
        } else if (!stored || !std::holds_alternative<std::string>(*stored) || prefs.getString(key) != unquote(value)) {
            throw StepError("saved string " + key, unquote(value), actual);
        }
    } else if (what == "missing") {
        need(1);
        if (const auto stored = prefs.get(args[0])) throw StepError("saved key " + args[0], "(missing)", show(prefToJson(*stored)));
    } else if (what == "active") {
        need(2);
        const bool expected = boolean(args[1]);
        const bool actual = target(args[0]).activeInHierarchy();
        if (expected != actual) throw StepError(args[0] + " shown", args[1], actual ? "true" : "false");
    } else if (what == "field") {
        need(2);
        const FieldRef ref = findField(engine_, args[0]);
        std::string value;
        firstWord(rest, value);
        const nlohmann::json actual = ref.field->write(*ref.component);
        if (!matches(actual, unquote(value), 1e-4f)) throw StepError(args[0], unquote(value), show(actual));
    } else if (what == "text") {
        need(1);
        std::string value;
        const std::string selector = firstWord(rest, value);
        Object& o = target(selector);
        std::string actual;
        if (const Label* l = o.get<Label>()) actual = l->text;
        else if (const InputField* f = o.get<InputField>()) actual = f->text;
        else throw StepError("'" + selector + "' has no Label or InputField");
        if (actual != unquote(value)) throw StepError("text of " + selector, unquote(value), actual);
    } else if (what == "color") {
        need(5);
        Object& o = target(args[0]);
        Color c;
        if (const Image* img = o.get<Image>()) c = img->color;
        else if (const Label* l = o.get<Label>()) c = l->color;
        else throw StepError("'" + args[0] + "' has no Image or Label");
        const float e[4] = {number(args[1]), number(args[2]), number(args[3]), number(args[4])};
        const float a[4] = {c.r, c.g, c.b, c.a};
        for (int i = 0; i < 4; ++i)
            if (std::fabs(e[i] - a[i]) > 1e-4f)
                throw StepError("colour of " + args[0], args[1] + " " + args[2] + " " + args[3] + " " + args[4],
                                fmt(c.r) + " " + fmt(c.g) + " " + fmt(c.b) + " " + fmt(c.a));
    } else if (what == "fill") {
        need(2);
        const Image* img = target(args[0]).get<Image>();
        if (!img) throw StepError("'" + args[0] + "' has no Image");
        near(number(args[1]), img->fill, tolerance(2), "fill of " + args[0]);
    } else if (what == "position") {
        need(4);
        const Vec3 p = target(args[0]).position();
        const float tol = tolerance(4);
        const Vec3 e(number(args[1]), number(args[2]), number(args[3]));
        if (glm::any(glm::greaterThan(glm::abs(p - e), Vec3(tol))))
            throw StepError("position of " + args[0], fmt(e.x) + " " + fmt(e.y) + " " + fmt(e.z),
                            fmt(p.x) + " " + fmt(p.y) + " " + fmt(p.z));
    } else if (what == "timescale") {
        need(1);
        near(number(args[0]), engine_.timeScale(), tolerance(1), "time scale");
    } else if (what == "volume") {
        need(1);
        near(number(args[0]), engine_.volume(), tolerance(1), "global volume");
    } else if (what == "scene") {
        need(1);
        if (engine_.sceneName() != args[0]) throw StepError("active scene", args[0], engine_.sceneName());
    } else if (what == "playing") {
        need(2);
        const SoundSource* s = target(args[0]).get<SoundSource>();
        if (!s) throw StepError("'" + args[0] + "' has no SoundSource");
        if (s->isPlaying() != boolean(args[1])) throw StepError(args[0] + " playing", args[1], s->isPlaying() ? "true" : "false");
    } else if (what == "link") {
        need(1);
        const auto& links = engine_.openedLinks();
        if (links.empty() || links.back() != args[0])
            throw StepError("last link opened", args[0], links.empty() ? "(none)" : links.back());
    } else if (auto added = expectations_.find(what); added != expectations_.end()) {
        added->second(args);
    } else {
        throw StepError("unknown expectation '" + what + "'");
    }
}

}  // namespace eng
