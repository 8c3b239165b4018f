// PROVISIONAL (branch nfce): the card slots the close declares (BandeirasCartao,
// CnpjCredenciadoras, AutorizacoesCartao), read as empty until that branch is merged. The merge
// deletes this file.
#include "frmFrenteBD.h"

void TfrmFrenteBD::cartaoNfce(int, QString& cnpj, QString& bandeira, QString& autorizacao) const
{
    cnpj = bandeira = QStringLiteral("0");
    autorizacao.clear();
}
