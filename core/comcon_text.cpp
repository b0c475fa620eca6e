/*
 * Turns a numeric text id into a short UI word in the current UI language. kTexts holds one
 * LanguageText per id, with three strings each. set_text checks the id against the table's size,
 * and the entry's current() chooses the string for the language.
 */
#include "core/comcon_text.h"

#include "core/comcon_state.h"
#include "core/language_text.h"

namespace comCon {
namespace {

// Index = text id.
const LanguageText kTexts[] = {
    {"CH", "通道", "通道"},
    {"SUB", "编组", "編組"},
    {"ST", "立体声", "立體聲"},
    {"DIG", "数字", "數字"},
    {"RETURN", "返回", "返回"},
    {"FX", "效果", "效果"},
    {"AUX", "辅助", "輔助"},
    {"MUTE", "静音", "靜音"},
    {"PFL", "监听", "監聽"},
    {"", "", ""},
    {"Gain", "增益", "增益"},
    {"Pan", "声像", "聲像"},
    {"Q", "带宽", "帶寬"},
    {"Freq", "频率", "頻率"},
    {"Type", "类型", "類型"},
    {"HPF Type", "高通类型", "高通類型"},
    {"LPF Type", "低通类型", "低通類型"},
    {"HPF Freq", "高通频率", "高通頻率"},
    {"LPF Freq", "低通频率", "低通頻率"},
    {"Limit Level", "阀值", "閥值"},
    {"Limit Ratio", "压缩比例", "壓縮比例"},
    {"Attack Time", "启动时间", "啓動時間"},
    {"Release Time", "释放时间", "釋放時間"},
    {"Phase", "相位", "相位"},
    {"MAIN", "主通道", "主通道"},
    {"Volume", "音量", "音量"},
    {"EQ IN", "均衡开", "均衡開"},
    {"EQ OUT", "均衡关", "均衡關"},
    {"ON", "开", "開"},
    {"OFF", "关", "關"},
    {"FootSW", "脚踏开关", "腳踏開關"},
    {"SaveFx", "保存效果", "保存效果"},
    {"PresetMode", "预置模式", "預置效果"},
    {"UserMode", "用户模式", "用戶模式"},
    {"Pre-Delay", "预延时", "預延時"},
    {"Rev-Decay", "混响时间", "混響時間"},
    {"Damp", "湿润度", "濕潤度"},
    {"Echo-Delay", "回声时间", "回聲時間"},
    {"Echo-Repeat", "回声次数", "回聲次數"},
    {"Depth", "深度", "深度"},
    {"COMP", "压限器", "壓限器"},
    {"Recording Device", "录音设备", "錄音設備"},
    {"Signal", "音源", "音源"},
    {"EQ", "均衡器", "均衡器"},
    {"Reset", "重置", "重置"},
    {"FBX", "反馈抑制", "反饋抑制"},
    {"GATE", "噪声门", "噪聲門"},
    {"SEND", "发送", "發送"},
    {"Hold Time", "保持时间", "保持時間"},
    {"Balance", "左右平衡", "左右平衡"},
    {"Delay", "延时", "延時"},
    {"SOURCE", "音源", "音源"},
    {"Dir", "目录", "目錄"},
    {"OUT", "输出", "輸出"},
    {"close", "关闭", "關閉"},
    {"Pre", "推子前", "推子前"},
    {"Post", "推子后", "推子後"},
    {"SETUP", "通道设置", "通道設置"},
    {"L", "左", "左"},
    {"R", "右", "右"},
    {"Input", "输入通道", "輸入通道"},
    {"Output", "输出通道", "輸出通道"},
    {"SideChain", "侧链通道", "側鏈通道"},
};
// The count is derived from the array itself. The static_assert ties it to 63, so adding or
// removing an entry without changing the assert stops the build, and the ids stay 0..62 as the
// header states.
constexpr int kTextCount = int(sizeof kTexts / sizeof kTexts[0]);
static_assert(kTextCount == 63, "the text table has ids 0..62");

} // namespace

QString set_text(int id)
{
    // Negative ids and ids of 63 or more give an empty string; for example, 63 gives an empty
    // string.
    if (id < 0 || id >= kTextCount)
        return QString();
    return kTexts[id].current();
}

} // namespace comCon
