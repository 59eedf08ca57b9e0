// Session log lines in the shapes the two tools write, for fixtures.
#pragma once

#include <cstdint>
#include <string>

namespace brimwell::testing {

// A Claude Code assistant line carrying usage.
inline std::string claudeLine(const std::string& messageId, const std::string& timestamp,
                              int64_t input, int64_t output,
                              const std::string& model = "claude-opus-4-7",
                              const std::string& requestId = "req_1") {
  return R"({"type":"assistant","message":{"id":")" + messageId + R"(","model":")" + model +
         R"(","content":[{"type":"text","text":"Done."}],"usage":{"input_tokens":)" +
         std::to_string(input) + R"(,"cache_read_input_tokens":0,"output_tokens":)" +
         std::to_string(output) + R"(}},"requestId":")" + requestId + R"(","uuid":"u-)" +
         messageId + R"(","timestamp":")" + timestamp + "\"}\n";
}

// A Claude Code user line, which never carries usage.
inline std::string claudeUserLine(const std::string& text) {
  return R"({"type":"user","message":{"role":"user","content":")" + text +
         R"("},"timestamp":"2026-12-10T10:00:00.000Z"})"
         "\n";
}

inline std::string codexMetaLine(const std::string& sessionId) {
  return R"({"timestamp":"2026-12-10T09:00:00.000Z","type":"session_meta","payload":{"id":")" +
         sessionId + "\"}}\n";
}

inline std::string codexContextLine(const std::string& model) {
  return R"({"timestamp":"2026-12-10T09:00:01.000Z","type":"turn_context","payload":{"model":")" +
         model + "\"}}\n";
}

// A Codex token_count record with running totals and the latest response's counters, and a
// five-hour window observed at `timestamp`.
inline std::string codexTokenLine(const std::string& timestamp, int64_t totalPrompt,
                                  int64_t totalOutput, int64_t lastPrompt, int64_t lastOutput,
                                  double usedPercent = 10) {
  auto counter = [](int64_t prompt, int64_t output) {
    return R"({"input_tokens":)" + std::to_string(prompt) +
           R"(,"cached_input_tokens":0,"output_tokens":)" + std::to_string(output) +
           R"(,"reasoning_output_tokens":0,"total_tokens":)" + std::to_string(prompt + output) +
           "}";
  };
  return R"({"timestamp":")" + timestamp +
         R"(","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":)" +
         counter(totalPrompt, totalOutput) + R"(,"last_token_usage":)" +
         counter(lastPrompt, lastOutput) +
         R"(},"rate_limits":{"limit_id":"codex","primary":{"used_percent":)" +
         std::to_string(usedPercent) +
         R"(,"window_minutes":300,"resets_at":4102444800},"plan_type":"pro"}}})"
         "\n";
}

}  // namespace brimwell::testing
