/*
 * Builds the power panel's controls in group 0 and keeps them in step with the active profile.
 * Each click handler writes its one setting into the profile, schedules the report group that
 * carries it and refreshes every page. The dial and the moving-light option share the power group,
 * while motion wake-up has its own. Refresh reads the settings back into the controls, and Collect
 * copies the controls' state into the profile.
 */
#include "mainwindow/PowerPanel.h"

#include "mainwindow/WindowIds.h"
#include "settings/TextNames.h"
#include "settings/ValueRules.h"
#include "ui/CCheckButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CPowerManageButton.h"
#include "ui/ControlTable.h"

namespace varlo {

void PowerPanel::CreateControls() {
    ControlRow dial;
    dial.id = ids::PowerDial;
    dial.kind = ControlKind::PowerDial;
    dial.rect = {81, 550, 221, 634};
    dial.onClick = [this] {
        if (const auto* control = Find<CPowerManageButton>(ids::PowerDial)) {
            // The dial's current level becomes the power-down time; if the dial is not found,
            // nothing is stored but the apply and the refresh still run.
            w_.Profile().setPowerDownTime(control->level);
        }
        w_.ScheduleApply(ReportGroup::Power);
        w_.RefreshPages();
    };
    CreateControl(w_, 0, dial, w_.Texts());
    CreateControl(w_, 0, TextRow(ids::PowerCaption, {36, 640, 266, 658}, -1, DT_CENTER),
                  w_.Texts());
    const SkinImages check = {"check15_nr.png", "check15_ov.png", "check15_dn.png"};
    ControlRow moving = CheckRow(ids::MovingLightCheck, {50, 658, 65, 673}, check);
    moving.onClick = [this] {
        w_.Profile().setMoveLightingOnOffMode(Checked(ids::MovingLightCheck));
        w_.ScheduleApply(ReportGroup::Power);
        w_.RefreshPages();
    };
    CreateControl(w_, 0, moving, w_.Texts());
    CreateControl(w_, 0, TextRow(ids::MovingLightText, {70, 658, 270, 676}, 268), w_.Texts());
    ControlRow wake = CheckRow(ids::MotionWakeCheck, {50, 678, 65, 693}, check);
    wake.onClick = [this] {
        w_.Profile().setMotionWakeup(Checked(ids::MotionWakeCheck));
        w_.ScheduleApply(ReportGroup::MotionWake);
        w_.RefreshPages();
    };
    CreateControl(w_, 0, wake, w_.Texts());
    CreateControl(w_, 0, TextRow(ids::MotionWakeText, {70, 678, 270, 696}, 274), w_.Texts());
}

void PowerPanel::Refresh() {
    const ProfileRecord& p = w_.Profile();
    // Power and the two sensor options.
    if (auto* moving = Find<CCheckButton>(ids::MovingLightCheck)) {
        moving->checked = SentSetting(p, PS_MoveLightingOnOffMode);
    }
    if (auto* wake = Find<CCheckButton>(ids::MotionWakeCheck)) {
        wake->checked = SentSetting(p, PS_MotionWakeup);
    }
    if (auto* dial = Find<CPowerManageButton>(ids::PowerDial)) {
        dial->level = SentSetting(p, PS_PowerDownTime);
        // The caption is rebuilt from the level just set: level 10 gives the sleep-after text,
        // then "10", then the minutes text. It is only touched when the dial exists.
        SetCaption(Find<CStaticText>(ids::PowerCaption), w_.Text(texts::SleepAfter) +
                                                             QString::number(dial->level) +
                                                             w_.Text(texts::Minutes));
    }
}

// Collect is Refresh's reverse: a control that is not found leaves its setting in the profile
// untouched.
void PowerPanel::Collect() {
    ProfileRecord& p = w_.Profile();
    if (const auto* moving = Find<CCheckButton>(ids::MovingLightCheck)) {
        p.setMoveLightingOnOffMode(moving->checked);
    }
    if (const auto* wake = Find<CCheckButton>(ids::MotionWakeCheck)) {
        p.setMotionWakeup(wake->checked);
    }
    if (const auto* dial = Find<CPowerManageButton>(ids::PowerDial)) {
        p.setPowerDownTime(dial->level);
    }
}

} // namespace varlo
