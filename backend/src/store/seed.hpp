#pragma once
#include "settings.hpp"
#include "store/agent_store.hpp"
#include "store/sample_store.hpp"
#include "store/user_store.hpp"

namespace veltra::store {

// Fills a fresh data folder (market agents with their applications, agent types, samples) once,
// and brings the administrator account in line with the settings on every start.
void seed(const Settings& settings, Db& db, UserStore& users, AgentStore& agents, SampleStore& samples);

}  // namespace veltra::store
