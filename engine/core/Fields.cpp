/*
 * Holds the parts of field reading and writing that need no template, and runs events. An event
 * works through its scene bindings first, then the listeners added in code, each group in list
 * order. Problems with a value are thrown as FieldError, while problems in called handlers and
 * listeners are logged.
 */
#include "engine/core/Fields.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

std::string describeJsonType(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

// Anything but a list counts as -1 items and so fails the same range test as a list of the wrong
// length. The length is checked before anything is written, but a wrong item further on leaves the
// earlier floats already stored: [1, 2, "x"] sets two and then throws.
void readFloats(float* out, int minCount, int maxCount, const SceneValue& j) {
    const int n = j.isList() ? static_cast<int>(j.size()) : -1;
    if (n < minCount || n > maxCount) {
        const std::string count = minCount == maxCount ? std::to_string(minCount)
                                                       : std::to_string(minCount) + " or " + std::to_string(maxCount);
        throw FieldError("expected a list of " + count + " numbers, found " + describeJsonType(j));
    }
    for (int i = 0; i < n; ++i) {
        if (!j[i].isNumber()) throw FieldError("expected numbers in the list, found " + describeJsonType(j[i]));
        out[i] = static_cast<float>(j[i].asDouble());
    }
}

nlohmann::json writeObjectRef(const Object* o) { return o ? nlohmann::json(o->path()) : nlohmann::json(); }

void Event::invoke() const {
    for (const EventBinding& b : bindings) {
        switch (b.action) {
            case EventBinding::Action::Show: b.target->setActive(true); break;
            case EventBinding::Action::Hide: b.target->setActive(false); break;
            case EventBinding::Action::Call:
                // A binding keeps a plain pointer to its component, so the flag is tested before
                // the handler runs.
                if (b.component->destroyed())
                    Log::diagnostic("binding to " + b.handler->name + " on a destroyed object skipped");
                else
                    guardedCall(*b.component, b.handler->name.c_str(), [&] { b.handler->call(*b.component); });
                break;
        }
    }
    // A listener is a bare function with no component to name in the message, so it has its own
    // catch. One that throws does not keep the next from running.
    for (const auto& l : listeners) {
        try {
            l();
        } catch (...) {
            Log::diagnostic("an event listener threw: " + escapedMessage() + "; the game goes on");
        }
    }
}

}  // namespace eng
