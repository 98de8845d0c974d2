/*
 * Writes each app event to the event log and, when the manager is switched on, passes it to the
 * subscribers of onLogAppEvent. One loop turns the parameter list into a map and builds the
 * readable debug line.
 */
#include "platform/AnalyserMgr.h"

#include "engine/Errors.h"
#include "engine/EventLog.h"
#include "framework/Log.h"

namespace Vorn {

AnalyserMgr::AnalyserMgr() {
    onInit.raise();
}

void AnalyserMgr::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                              const std::vector<ParamPair>& pms) {
    // Written before the isInited test, so dropped events are logged too, with sent false.
    engine::EventLog::write("analytics", logEvent, {{"call", "LogAppEvent"}, {"sent", isInited}});
    if (!isInited) return;
    std::optional<ParamMap> map;
    if (!pms.empty()) {
        if (!builder) builder.emplace();
        builder->clear();
        map.emplace();
        for (auto& [key, value] : pms) {
            *builder += "\n" + key + "  :  " + platform::appEventValueText(value);
            if (!map->emplace(key, value).second)
                throw engine::DuplicateKey("AnalyserMgr.LogAppEvent: the parameter '" + key +
                                           "' of event '" + logEvent + "' is given twice");
        }
        Log::Debug("AnalyserMgr:LogAppEvent :\n " + *builder);
    } else {
        Log::Debug("AnalyserMgr:LogAppEvent : " + logEvent);
    }
    // The map is local, so the pointer is valid only during the raise. It is null when no
    // parameters were given.
    onLogAppEvent.raise(logEvent, valueToSum, map ? &*map : nullptr);
}

}  // namespace Vorn
