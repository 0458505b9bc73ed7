/*
 * Serves advertisements from lists in a JSON file and imitates a network's delay and failures. The
 * reading functions turn the file into settings, replacing or dropping what they cannot use. A
 * load's outcome is decided when it is asked for but only queued with a due time; update, called
 * with the current time, settles the queued loads that are due. Queued entries point into the
 * creative lists in settings_, so those lists must not change while loads are pending.
 */
#include "packages/ads/HouseAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace pkg {

namespace {

using nlohmann::json;

// Takes three or four numbers, clamped to 0..1, with alpha 1 when left out: [2, 0.5, 0] gives (1,
// 0.5, 0, 1). A wrong length, or one entry that is not a number, gives the whole fallback.
eng::Color colorOr(const json& j, const char* key, eng::Color fallback) {
    const json& c = j.value(key, json());
    if (!c.is_array() || c.size() < 3 || c.size() > 4) return fallback;
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (!c[i].is_number()) return fallback;
        v[i] = std::clamp(c[i].get<float>(), 0.f, 1.f);
    }
    return {v[0], v[1], v[2], v[3]};
}

std::string textOr(const json& j, const char* key) {
    const json& t = j.value(key, json());
    return t.is_string() ? t.get<std::string>() : "";
}

std::vector<AdCreative> readCreatives(const json& doc, const char* list, const std::string& path) {
    std::vector<AdCreative> out;
    const json& items = doc.value(list, json::array());
    if (!items.is_array()) {
        eng::Log::diagnostic(path + ": '" + list + "' is not a list; no such advertisements are served");
        return out;
    }
    const AdCreative defaults;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const json& item = items[i];
        // The headline is the one text an entry must have. The index in the diagnostic counts from
        // 0.
        if (!item.is_object() || textOr(item, "headline").empty()) {
            eng::Log::diagnostic(path + ": " + list + " item " + std::to_string(i) + " has no headline; left out");
            continue;
        }
        out.push_back({textOr(item, "headline"), textOr(item, "body"), textOr(item, "action"), textOr(item, "image"),
                       colorOr(item, "background", defaults.background), colorOr(item, "accent", defaults.accent),
                       textOr(item, "link")});
    }
    return out;
}

// An absent or null value takes the fallback silently; a wrong type, a non-finite number or one
// outside lo..hi takes it with a diagnostic. The bounds themselves are allowed.
double numberOr(const json& doc, const char* key, double fallback, double lo, double hi, const std::string& path) {
    const json& n = doc.value(key, json());
    if (n.is_null()) return fallback;
    if (!n.is_number() || !std::isfinite(n.get<double>()) || n.get<double>() < lo || n.get<double>() > hi) {
        eng::Log::diagnostic(path + ": '" + key + "' must be a number from " + std::to_string(lo) + " to " +
                             std::to_string(hi) + "; using " + std::to_string(fallback));
        return fallback;
    }
    return n.get<double>();
}

}  // namespace

HouseAdSettings readHouseAdSettings(const std::string& path) {
    HouseAdSettings s;
    std::string error;
    const auto read = eng::readJsonFile(path, error);
    if (!read || !read->is_object()) {
        eng::Log::diagnostic((read ? path + ": expected an object" : error) + "; no house advertisements are served");
        return s;
    }
    const json& doc = *read;
    // The value already in s is the fallback, so the defaults are written only in the struct.
    s.loadDelaySeconds = numberOr(doc, "loadDelaySeconds", s.loadDelaySeconds, 0, 60, path);
    s.failureRate = numberOr(doc, "failureRate", s.failureRate, 0, 1, path);
    const json& units = doc.value("units", json::object());
    if (units.is_object()) {
        for (const auto& [id, format] : units.items()) {
            if (format == "banner") s.units[id] = AdFormat::Banner;
            else if (format == "interstitial") s.units[id] = AdFormat::Interstitial;
            else eng::Log::diagnostic(path + ": unit '" + id + "' is neither banner nor interstitial; left out");
        }
    } else {
        eng::Log::diagnostic(path + ": 'units' is not an object; no unit is served");
    }
    s.banners = readCreatives(doc, "banners", path);
    s.interstitials = readCreatives(doc, "interstitials", path);
    return s;
}

HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings) : settings_(std::move(settings)) {}

// An unknown unit, or one asked for in the other format, fails after the usual delay and does not
// count towards the failure rate. A load that is to fail takes no creative's turn.
std::shared_ptr<AdLoad> HouseAdNetwork::load(AdFormat format, const std::string& unitId, const AdRequest&) {
    auto load = std::make_shared<AdLoad>();
    const auto unit = settings_.units.find(unitId);
    const AdCreative* creative = nullptr;
    if (unit == settings_.units.end() || unit->second != format) {
        std::string why = "house advertisements: no ";
        why += format == AdFormat::Banner ? "banner" : "interstitial";
        eng::Log::diagnostic(why + " unit '" + unitId + "'; the load fails");
    } else if (!failsNext()) {
        creative = next(format);
    }
    // The delay runs from the last update: updated at 10 s with a delay of 2, the load settles at
    // the first update from 12 s on. Even a delay of 0 waits for the next update.
    pending_.push_back({load, now_ + settings_.loadDelaySeconds, creative});
    return load;
}

void HouseAdNetwork::update(double now) {
    now_ = now;
    // Settles the load as it tests it; remove_if asks once per entry, and a true answer takes the
    // entry out of the queue.
    auto due = [&](Pending& p) {
        if (p.due > now_) return false;
        if (p.creative) p.load->succeed(*p.creative);
        else p.load->fail();
        return true;
    };
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), due), pending_.end());
}

// Each format has its own counter: with 3 banners, turns 0, 1, 2, 3 give items 0, 1, 2, 0. An
// empty list gives null, which makes the load fail.
const AdCreative* HouseAdNetwork::next(AdFormat format) {
    auto& list = format == AdFormat::Banner ? settings_.banners : settings_.interstitials;
    auto& turn = format == AdFormat::Banner ? nextBanner_ : nextInterstitial_;
    if (list.empty()) return nullptr;
    const AdCreative* c = &list[turn % list.size()];
    ++turn;
    return c;
}

// Evenly spread rather than random, so that a test knows which load fails.
bool HouseAdNetwork::failsNext() {
    // At a rate of 0.25 the debt goes 0.25, 0.5, 0.75, 1, so the fourth load fails and the debt is
    // back at 0. At 0.75 the first load passes and the next three fail.
    failureDebt_ += settings_.failureRate;
    if (failureDebt_ < 1) return false;
    failureDebt_ -= 1;
    return true;
}

}  // namespace pkg
