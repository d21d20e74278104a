/*
 * Produces the built-in reply text and the helpers that stream it. builtin_answer takes its
 * numbers from an FNV-1a hash of the question, so the same question gives the same answer each
 * time. topic_of and split_pieces step through text by UTF-8 sequence using utf8_length on the
 * lead byte, so no character is cut. count_tokens supplies rough usage figures, and
 * pause_between_pieces spaces the stream while watching a stop flag.
 */
#include "reply/responder.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <thread>

namespace veltra::reply {
namespace {

// Lead byte patterns 110xxxxx, 1110xxxx and 11110xxx give 2, 3 and 4 bytes.
size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xe) return 3;
  if ((lead >> 3) == 0x1e) return 4;
  return 1;  // stray continuation byte: pass it through alone
}

uint32_t fnv1a(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// The question shortened to one line for headings.
std::string topic_of(std::string_view question) {
  std::string out;
  size_t chars = 0;
  // Counts characters, not bytes, up to 40; "…" is added only when text remains, so a 50-character
  // question shows 40 characters and the ellipsis.
  for (size_t i = 0; i < question.size() && chars < 40;) {
    size_t len = utf8_length(static_cast<unsigned char>(question[i]));
    char c = question[i];
    out += (c == '\n' || c == '\r' || c == '\t') ? std::string(" ") : std::string(question.substr(i, len));
    i += len;
    ++chars;
    if (i < question.size() && chars == 40) out += "…";
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? std::string("这个问题") : out;
}

}  // namespace

std::string builtin_answer(std::string_view question, std::string_view speaker) {
  const std::string topic = topic_of(question);
  const uint32_t h = fnv1a(question);
  // n falls in 3..9 and a in 2..6, taken from different hash bits; h % 7 == 4 gives n = 7 and a
  // sum of 28.
  const int n = 3 + static_cast<int>(h % 7);
  const int a = 2 + static_cast<int>((h >> 8) % 5);
  std::string intro = speaker.empty() ? "下面是本地示例回答" : "我是「" + std::string(speaker) + "」，下面是本地示例回答";
  std::string out;
  out += "## 关于「" + topic + "」\n\n";
  out += intro + "，用来展示流式输出、代码与公式的显示效果。你的问题共有 " +
         std::to_string(count_tokens(question)) + " 个词元，我们从三个方面来看。\n\n";
  out += "1. **理解问题**：先弄清「" + topic + "」涉及的概念与边界。\n";
  out += "2. **拆解步骤**：把问题分成可以逐一验证的小步骤。\n";
  out += "3. **检验结果**：用一个小例子确认结论。\n\n";
  out += "例如前 $n = " + std::to_string(n) + "$ 个正整数之和满足 $S_n = \\frac{n(n+1)}{2} = " +
         std::to_string(n * (n + 1) / 2) + "$，而一般情形可以写成：\n\n";
  out += "$$\n\\sum_{k=1}^{n} k^{" + std::to_string(a) + "} \\le n^{" + std::to_string(a + 1) + "}\n$$\n\n";
  out += "下面的代码演示了同样的计算：\n\n";
  out += "```python\ndef partial_sum(n: int) -> int:\n    \"\"\"前 n 个正整数之和\"\"\"\n    return n * (n + 1) // 2\n\n";
  out += "print(partial_sum(" + std::to_string(n) + "))  # " + std::to_string(n * (n + 1) / 2) + "\n```\n\n";
  out += "> 提示：这是本地替身后端生成的确定性回答；配置上游模型后，这里会显示真实的模型输出。\n";
  return out;
}

std::string builtin_reasoning(std::string_view question) {
  return "用户问的是「" + topic_of(question) + "」。先确定问题的核心，再给出步骤、公式和一个可运行的例子。";
}

std::vector<std::string> split_pieces(std::string_view text, size_t chars) {
  std::vector<std::string> out;
  std::string piece;
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    // The clamp keeps a truncated sequence at the end of the text from moving i past the end,
    // which keeps text[i - 1] in range.
    size_t len = std::min(utf8_length(static_cast<unsigned char>(text[i])), text.size() - i);
    piece.append(text.substr(i, len));
    i += len;
    // A piece ends after `chars` characters or right after a newline; "ab\ncdefgh" with 6 gives
    // "ab\n" and "cdefgh".
    if (++count == chars || text[i - 1] == '\n') {
      out.push_back(std::move(piece));
      piece.clear();
      count = 0;
    }
  }
  if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

int count_tokens(std::string_view text) {
  int tokens = 0;
  bool in_word = false;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = utf8_length(c);
    // Each multi-byte character is one token and each run of ASCII letters and digits is one more;
    // "hi 你好" counts 3.
    if (len > 1) {
      ++tokens;
      in_word = false;
    } else if (std::isalnum(c)) {
      if (!in_word) ++tokens;
      in_word = true;
    } else {
      in_word = false;
    }
    i += len;
  }
  return tokens;
}

bool pause_between_pieces(int delay_ms, const std::atomic<bool>& stop) {
  using namespace std::chrono;
  const auto until = steady_clock::now() + milliseconds(delay_ms);
  while (!stop.load()) {
    auto left = until - steady_clock::now();
    if (left <= steady_clock::duration::zero()) return true;
    // Sleeping in slices of at most 20 ms lets a stop request be noticed within about that time.
    std::this_thread::sleep_for(std::min<steady_clock::duration>(left, milliseconds(20)));
  }
  // Reached only when stop is set, including when it was already set on entry.
  return false;
}

}  // namespace veltra::reply
