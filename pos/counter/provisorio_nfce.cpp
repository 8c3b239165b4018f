// PROVISIONAL (branch nfce): stand-ins for what the payment panel and the close declare, until
// those branches are merged. The merge deletes this file.
#include "frmFrenteBD.h"

TfrmFrenteBD::ValoresPainelNfce TfrmFrenteBD::valoresPainelNfce() const
{
    ValoresPainelNfce v;
    v.acrescimo = Acrescimo;
    v.desconto = DescontoValorVenda;
    v.frete = Frete;
    v.subtotal = TotalVenda - DescontoValorVenda + Acrescimo + Frete;
    v.valor1 = ValorPago1;
    v.valor2 = ValorPago2;
    return v;
}

void TfrmFrenteBD::cartaoNfce(int, QString& cnpj, QString& bandeira, QString& autorizacao) const
{
    cnpj = bandeira = QStringLiteral("0");
    autorizacao.clear();
}
