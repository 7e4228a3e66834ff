/*
 * Reads the stored completion flag and, unless it is true, hands the caller's function to a
 * single-shot timer bound to the context object.
 */
#include "Views/Onboarding/OnboardingPresentation.h"

#include <QTimer>

#include "Core/SettingsStore.h"
#include "Views/Onboarding/OnboardingPages.h"

namespace nuvra {

bool scheduleOnboardingIfNeeded(const SettingsStore& settings, QObject* context, std::function<void()> present) {
    if (settings.boolValue(QString::fromLatin1(kHasCompletedOnboardingKey)).value_or(false)) return false;
    QTimer::singleShot(kOnboardingPresentationDelayMs, context, std::move(present));
    return true;
}

}  // namespace nuvra
