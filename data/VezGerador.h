#pragma once
// Workstations take turns on a database's one GERADOR row: the caller's transaction locks it and
// holds it until its commit or rollback, so a second workstation numbering (or opening a desk)
// at the same moment waits here and then reads what the first one wrote.
namespace vk::db {
class Database;
class Transaction;
}

// Waits for the turn: a lock held elsewhere is retried every 100 ms, up to `tentativas` times;
// the last conflict and any other error are thrown.
void aguardaVezGerador(vk::db::Database& db, vk::db::Transaction& tr, int tentativas = 50);
