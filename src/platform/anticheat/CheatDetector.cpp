/*
 * Counts and logs each detection before any listener runs, so listeners see it counted.
 */
#include "platform/anticheat/CheatDetector.h"

#include "platform/engine/Log.h"

namespace vc::anticheat {

void CheatDetector::ReportDetection(std::string_view warning) {
    ++detections_;
    engine::Log::Warning(warning);
    listeners_.Raise();
}

}  // namespace vc::anticheat
