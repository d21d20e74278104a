#pragma once
// The built-in responder: a deterministic Markdown answer about the question, cut into stream pieces.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace veltra::reply {

// Characters per streamed piece: small enough that the answer visibly grows.
constexpr size_t kPieceChars = 6;

// Paragraphs, a fenced code block, inline $...$ and display $$...$$ mathematics.
std::string builtin_answer(std::string_view question, std::string_view speaker = "");
// A short chain of thought for reasoning models.
std::string builtin_reasoning(std::string_view question);

// Splits text into pieces of about `chars` characters without cutting a UTF-8 sequence.
std::vector<std::string> split_pieces(std::string_view text, size_t chars);

// Rough token count used for the usage figures: one per CJK character or per word.
int count_tokens(std::string_view text);

// Sleeps between two pieces in short slices; returns false as soon as `stop` is set.
bool pause_between_pieces(int delay_ms, const std::atomic<bool>& stop);

}  // namespace veltra::reply
