#include "app/main_form_growth.h"

#include <algorithm>

namespace tarbek::app {

QList<GrowthRule> mainFormGrowthRules()
{
    QList<GrowthRule> rules;
    const auto add = [&rules](const QStringList& names, Follow across, Follow down) {
        for (const QString& name : names)
            rules.append({name, across, down});
    };
    // The race heading widens up to the controls on its right, which keep
    // their place beside the side column.
    add({QStringLiteral("Label1_0"), QStringLiteral("Label1_1"), QStringLiteral("Label1_2"),
         QStringLiteral("Label1_3")},
        Follow::Grow, Follow::Stay);
    add({QStringLiteral("SSCommand2"), QStringLiteral("postTimeCaption"), QStringLiteral("Label4"),
         QStringLiteral("vaSpread7")},
        Follow::Move, Follow::Stay);
    add({QStringLiteral("Spread1V2")}, Follow::Grow, Follow::Grow);
    // The side column, top to bottom: bets, online access, recomputation and
    // the automatic odds.
    add({QStringLiteral("vaSpread1"), QStringLiteral("Label1_6"), QStringLiteral("TextID"), QStringLiteral("Command5"),
         QStringLiteral("Command6"), QStringLiteral("Cmdmodoshi"), QStringLiteral("CmdCancel"),
         QStringLiteral("TextZID"), QStringLiteral("Frame2"), QStringLiteral("chkAutoOdds"),
         QStringLiteral("spnAutoOddsMinutes")},
        Follow::Move, Follow::Stay);
    // Below the card.
    add({QStringLiteral("runnerViewCaption")}, Follow::Stay, Follow::Move);
    add({QStringLiteral("forecastNotice"), QStringLiteral("Spread2"), QStringLiteral("vaSpread2")}, Follow::Grow,
        Follow::Move);
    // The payout grid shows every bet type at its design width; wider, it
    // would only add an empty area.
    add({QStringLiteral("Spread3V2")}, Follow::Stay, Follow::Move);
    return rules;
}

GrowthRule growthRuleOf(const QString& name)
{
    static const QList<GrowthRule> rules = mainFormGrowthRules();
    const auto rule =
        std::find_if(rules.cbegin(), rules.cend(), [&name](const GrowthRule& r) { return r.name == name; });
    return rule != rules.cend() ? *rule : GrowthRule{name, Follow::Stay, Follow::Stay};
}

QRect grownRect(const QRect& design, const GrowthRule& rule, const QSize& client)
{
    const int extraWidth = std::max(0, client.width() - kMainFormDesignSize.width());
    const int extraHeight = std::max(0, client.height() - kMainFormDesignSize.height());
    const auto follow = [](Follow how, int extra, int& position, int& length) {
        if (how == Follow::Move)
            position += extra;
        else if (how == Follow::Grow)
            length += extra;
    };
    int left = design.left();
    int width = design.width();
    int top = design.top();
    int height = design.height();
    follow(rule.across, extraWidth, left, width);
    follow(rule.down, extraHeight, top, height);
    return {left, top, width, height};
}

QSize preferredClientSize(const QSize& cardContent, const QRect& cardDesign)
{
    return kMainFormDesignSize + QSize(std::max(0, cardContent.width() - cardDesign.width()),
                                       std::max(0, cardContent.height() - cardDesign.height()));
}

QSize openingSize(const std::optional<QSize>& lastUsed, const QSize& preferred)
{
    // A saved size too small to show anything (a settings file edited by
    // hand) is not kept.
    constexpr QSize kSmallest(320, 200);
    if (lastUsed && lastUsed->width() >= kSmallest.width() && lastUsed->height() >= kSmallest.height())
        return *lastUsed;
    return preferred.isValid() ? preferred : kMainFormDesignSize;
}

} // namespace tarbek::app
