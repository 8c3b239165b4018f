#pragma once
// The slip deletion and remittance resend window's work, without windows: every remittance
// with the slips of the chosen one; a slip or a remittance deleted in one operation (the
// remittance's count and sum lowered, Cressol instalments given their keys back, Sicredi's last
// number set back); a remittance's file written again at its stored path, the database left as
// it is. Each action names its row by key and refuses an empty one.
#include "RemessaBoletos.h"
#include "RemessaCnab.h"

class TfrmConfigBoletos;
namespace vk::db {
class Query;
}

namespace vk::boletos {

// A row of the remittance list (EXPORTACAO).
struct RemessaLista {
    int CHAVECONTACORRENTE = 0;
    QDate DATAEXPORTACAO;
    bool ativa = false; // REMESSA_ATIVA "T"
    int NRO_BANCO = 0, COD_CARTEIRA = 0, NRO_REMESSA = 0, QTDBOLETOS = 0;
    vk::Decimal VLR_REMESSA;
    QString NAMEARQDESTINO, PATHARQDESTINO;
};

// Every remittance, by date of export (then key).
std::vector<RemessaLista> RemessasDaLista(TdtmReceber& receber);
// The rows of the window's remittance query (its saved filters and order applied), opened here
// when closed.
std::vector<RemessaLista> RemessasDaConsulta(vk::db::Query& consulta);
// Every slip of the remittance, sent or not, by payer name.
std::vector<BoletoLista> BoletosDaRemessaLista(TdtmReceber& receber, int chaveRemessa);

// Deletes the slip of the key: a closed remittance's count and sum lose it, a Cressol slip gives
// its instalment the former key back; one operation. No slip of that key: refused.
ResultadoAcao EliminaBoletoDaRemessa(TdtmReceber& receber, int chaveBoleto);

// Deletes the remittance with its slips: an open one always, a closed one only without slips.
// An open Sicredi remittance that holds its wallet's last number gives it back (SC_UR one
// lower), so the next one takes it again; Cressol instalments get their keys back. One
// operation.
ResultadoAcao EliminaRemessa(TdtmReceber& receber, int chaveRemessa);

// Writes the remittance's file again at its stored path through the bank's writer, in resend
// mode: nothing in the database changes. `nfe` gives Sicredi's CEP table; `modulos` the
// receivables and what ExportaRemessa reads of the invoices.
ResultadoRemessa ReenviaRemessa(const Contexto& modulos, TdtmNFE* nfe, int chaveRemessa,
                                const QDateTime& agora = QDateTime::currentDateTime());

} // namespace vk::boletos
