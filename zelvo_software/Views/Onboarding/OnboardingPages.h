#pragma once

#include <QList>
#include <QString>

#include "Models/SystemColor.h"

namespace nuvra {

// One page of the onboarding; texts are string-table keys.
struct OnboardingPage {
    const char* title;
    const char* subtitle;
    QString symbol;
    SystemColor symbolColor;
    QList<const char*> bullets;
};

// The four pages, in order.
const QList<OnboardingPage>& onboardingPages();

// The settings key that records a finished onboarding (false or missing: offer it).
inline constexpr const char* kHasCompletedOnboardingKey = "hasCompletedOnboarding";

// How long after the main window is shown the onboarding is presented.
inline constexpr int kOnboardingPresentationDelayMs = 300;

// The three ways of moving through the pages: skip (Escape), back (left arrow), primary (Return).
enum class OnboardingCommand { skip, back, primary };

struct OnboardingStep {
    int page = 0;
    bool finishes = false;
};

// The page state machine: back is ignored on the first page; primary finishes on the last page; skip
// always finishes. The page stays in [0, pageCount - 1].
OnboardingStep onboardingStep(int page, OnboardingCommand command, int pageCount);

// What the button bar shows on `page`.
bool onboardingShowsBack(int page);
const char* onboardingPrimaryTitle(int page, int pageCount);

}  // namespace nuvra
