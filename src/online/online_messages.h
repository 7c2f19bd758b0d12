#pragma once

#include <QString>

namespace tarbek::online {

// What an online action reports when a request or the handling of its answer
// fails: a number and a description.
struct OnlineError {
    int number = 0;
    QString description;
};

// Error numbers raised by this subsystem itself (the transport adds the
// Qt network error codes, which are below 1000).
inline constexpr int kErrorNoAddress = 1001;
inline constexpr int kErrorTimeout = 1002;
inline constexpr int kErrorInsecureAddress = 1003;
inline constexpr int kErrorPageLayout = 1004;
inline constexpr int kErrorDatabase = 1005;

// The status-bar text of a failed action.
QString errorStatusText(const OnlineError& error);
QString errorStatusText(int number, const QString& description);

// The error an action ends with when no service address is set.
OnlineError missingAddressError();

// Messages and titles shared by the online actions.
namespace text {
inline const QString loginError = QStringLiteral("ＩＮＥＴ－ＩＤを確かめて、もう一度ログインしてください。");
inline const QString loginErrorTitle = QStringLiteral("ログインエラー");
inline const QString connectionError = QStringLiteral("現在はサービスを提供しておりません。");
inline const QString connectionErrorTitle = QStringLiteral("接続エラー");
inline const QString serviceStopped = QStringLiteral("IPAT情報サービスは停止しています。");
inline const QString serviceStoppedTitle = QStringLiteral("サービス停止中");
inline const QString searchError = QStringLiteral("指定されたレースの情報は取得できません。");
inline const QString searchErrorTitle = QStringLiteral("検索エラー");
inline const QString loginFailed = QStringLiteral("ログインできませんでした。");
inline const QString loginSucceeded = QStringLiteral("ログインが成功しました。");
inline const QString cancelled = QStringLiteral("情報の取得をキャンセルしました。");
inline const QString cancelledTitle = QStringLiteral("キャンセル");
inline const QString continueTitle = QStringLiteral("取得続行確認");
inline const QString continueQuestion = QStringLiteral("次のレースの取得を続けます。よろしいですか？");
inline const QString oddsDone = QStringLiteral("単勝オッズの取得が完了しました。");
inline const QString payoutsDone = QStringLiteral("払戻情報の取得が完了しました。");
inline const QString doneTitle = QStringLiteral("完了");
// A download that ran to its end past races (or meetings) it could not get
// does not say 完了: what was stored stays, and the message counts what was
// not.
inline const QString oddsPartly = QStringLiteral("単勝オッズの取得を終えましたが、%1レースは取得できませんでした。");
inline const QString oddsNone = QStringLiteral("単勝オッズを取得できませんでした（%1レースとも失敗）。");
inline const QString payoutsPartly = QStringLiteral("払戻情報の取得を終えましたが、%1開催は取得できませんでした。");
inline const QString payoutsNone = QStringLiteral("払戻情報を取得できませんでした（%1開催とも失敗）。");
inline const QString partlyTitle = QStringLiteral("一部失敗");
inline const QString noneTitle = QStringLiteral("取得失敗");
} // namespace text

} // namespace tarbek::online
