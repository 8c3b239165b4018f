#pragma once
// The receivables module a menu item needs for its window's life.
#include <memory>

class TdtmReceber;

// Made when no window holds one (its constructor sets the global the windows read) and let go
// with the pointer; empty when one is there or the databases are not located yet.
std::unique_ptr<TdtmReceber> receberDaJanela();
