#pragma once
// Internal: the structure files of each subsystem, gathered by structure().
#include "Structure.h"

namespace vk::schema {

void addDataTables(Structure& s);          // settings, workstation rows, management tables
void addMainRegisterTables(Structure& s);  // the tables the main data module opens by keyword
void addCoreTables(Structure& s);         // business library: logs, cash-desk entries, quick grid options
void addRegisterTables(Structure& s);     // product and register forms
void addPosTables(Structure& s);          // point of sale
void addSalesInvoiceTables(Structure& s); // sales invoices
void addSalesOrderTables(Structure& s);   // sales orders and goods on approval
void addPayablesTables(Structure& s);     // payables in the main database
void addPurchaseTables(Structure& s);     // purchases
void addTransportTables(Structure& s);    // transport documents
void addWorkshopTables(Structure& s);     // service orders and workshop
void addTaxFileTables(Structure& s);      // tax files
void addIntegrationTables(Structure& s);  // desk exchange and automatic update
void addUpgradeTables(Structure& s);      // tables the schema steps add for outside exchanges
void addReceivablesTables(Structure& s);  // the receivables database
void addCashBookTables(Structure& s);     // the cash-book database
void addFiscalTables(Structure& s);       // the fiscal-document database
void addBusinessTables(Structure& s);     // business library: tables no other file holds
void addShellTables(Structure& s);        // the management database's users

} // namespace vk::schema
