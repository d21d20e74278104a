#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/db.hpp"
#include "store/models.hpp"

namespace veltra::store {

struct AgentType {
  std::string backend_value;
  std::string label;
  std::string backend_args;  // JSON text
};

struct ConversationTurn {
  std::string role;
  std::string content;
};

// Agent applications with their conversations, the market catalogue and users' favourites.
class AgentStore {
public:
  explicit AgentStore(Db& db) : db_(db) {}

  Application create_application(Application app);
  std::optional<Application> find_application(const std::string& id);
  std::optional<Application> application_for_key(const std::string& api_key);

  Agent create_agent(Agent agent);
  std::optional<Agent> find_agent(const std::string& id);
  // Every market agent, with favorite_id filled for the given user's favourites.
  std::vector<Agent> market(const std::string& user_id);

  // Adds the agent to the user's list unless it is there; returns the favourite and whether it was new.
  std::pair<Favorite, bool> add_favorite(const std::string& user_id, const std::string& agent_id);
  std::optional<Favorite> find_favorite(const std::string& id);
  std::optional<Favorite> favorite_for(const std::string& user_id, const std::string& agent_id);
  std::vector<Favorite> favorites(const std::string& user_id, bool used_only);
  void set_favorite_use(const std::string& id, bool is_use);
  // Creates favourites of every predefined agent the user lacks; returns how many were created.
  int init_predefined(const std::string& user_id);

  std::optional<AgentType> find_type(const std::string& backend_value);
  void upsert_type(const AgentType& type);

  std::string open_conversation(const std::string& app_id);
  // The application the conversation belongs to, if it exists.
  std::optional<std::string> conversation_app(const std::string& conversation_id);
  std::vector<ConversationTurn> conversation_history(const std::string& conversation_id, int max_turns);
  void append_turns(const std::string& conversation_id, const std::vector<ConversationTurn>& turns);

private:
  Db& db_;
};

}  // namespace veltra::store
