#pragma once
// The cash-book module a menu item needs for its window's life (the chart of accounts a window
// names, its postings).
#include <memory>

class TdtmCaixaVKQ;

// Made when no window holds one (its constructor sets the global the windows read) and let go
// with the pointer; empty when one is there or the databases are not located yet.
std::unique_ptr<TdtmCaixaVKQ> caixaDaJanela();
