/*
 * Fades a region from its old look to its new one with a snapshot laid on top. The CrossFade
 * constructor grabs the picture, the caller changes the region, and the destructor starts an
 * animation that outlives the object. From then on the picture label, a child of the region, owns
 * the effect and the animation. The shared object name lets a later fade or settleMotion find
 * those still running.
 */
#include "Views/Kit/Motion.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>

#include "Views/Kit/PlainLabel.h"
#include "Views/Settings/BoundSettings.h"

namespace nuvra {

MotionCurve motionCurve(MotionKind kind) {
    switch (kind) {
    case MotionKind::workspaceSwitch:
    case MotionKind::summaryCard:
    case MotionKind::wizardPage:
    case MotionKind::dropZoneTarget:
        return {200, QEasingCurve::InOutQuad};
    case MotionKind::lockCover:
        return {250, QEasingCurve::InOutQuad};
    }
    // Reached only by a value outside the enumerators.
    return {200, QEasingCurve::InOutQuad};
}

bool animationsEnabled(const SettingsStore* settings) {
    return settings == nullptr || boolSetting(*settings, BoundSetting::showAnimations);
}

CrossFade::CrossFade(QWidget* region, MotionKind kind, bool enabled) : m_kind(kind) {
    // Returning here leaves m_region null, which makes the destructor do nothing.
    if (!enabled || region == nullptr || !region->isVisible() || region->size().isEmpty()) return;
    m_region = region;
    // A fade still running is part of the old look: hide it so the picture shows the widgets alone,
    // then drop it, the new fade takes over from here.
    const QList<QLabel*> running = region->findChildren<QLabel*>(QString::fromLatin1(kMotionFadeName),
                                                                  Qt::FindDirectChildrenOnly);
    for (QLabel* old : running) old->hide();
    m_before = region->grab();
    // Deletion waits for the event loop; the old pictures are already hidden, so they don't show
    // meanwhile.
    for (QLabel* old : running) old->deleteLater();
}

CrossFade::~CrossFade() {
    // The QPointer turns null if the region was destroyed during the change.
    if (!m_region || m_before.isNull()) return;
    auto* picture = makeTightPlainLabel(m_region);
    picture->setObjectName(QString::fromLatin1(kMotionFadeName));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setPixmap(m_before);
    picture->setGeometry(m_region->rect());
    auto* effect = new QGraphicsOpacityEffect(picture);
    effect->setOpacity(1.0);
    picture->setGraphicsEffect(effect);
    const MotionCurve curve = motionCurve(m_kind);
    auto* fade = new QPropertyAnimation(effect, "opacity", picture);
    fade->setObjectName(QString::fromLatin1(kMotionFadeName));
    fade->setDuration(curve.durationMs);
    fade->setEasingCurve(curve.easing);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // Deleting the picture also frees its children, the effect and this animation.
    QObject::connect(fade, &QAbstractAnimation::finished, picture, &QObject::deleteLater);
    picture->raise();
    picture->show();
    fade->start();
}

void settleMotion(QWidget& root) {
    const QString name = QString::fromLatin1(kMotionFadeName);
    for (QPropertyAnimation* fade : root.findChildren<QPropertyAnimation*>(name)) {
        if (auto* picture = qobject_cast<QWidget*>(fade->parent())) picture->hide();
        // Jumping to the end stops the fade and emits finished, which only schedules the picture's
        // deletion. Hiding it first takes it off the screen at once.
        fade->setCurrentTime(fade->duration());
    }
}

}  // namespace nuvra
