#pragma once
// The taxes of a service invoice (NFS-e): PIS, COFINS, INSS, IR and CSLL on the gross service
// value, ISS on the value after the discount, and the invoice total, lowered by the ISS only
// when the customer retains it. PIS, COFINS, INSS, IR and CSLL never lower the total: they are
// kept for the electronic document. The municipal natures of taxation offered by the setting,
// the city of rendering, the commission percentage of a credit sale and the observation text
// of the service orders an invoice was made from. Plain rule code on exact decimals.
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace vk::servico {

// The six rates, in percent.
struct AliquotasServico {
    vk::Decimal pis, cofins, inss, ir, csll, iss;
};

struct ImpostosServico {
    AliquotasServico aliquotas; // as used: a negative rate made 0
    vk::Decimal vlrPis, vlrCofins, vlrInss, vlrIr, vlrCsll, vlrIss;
    vk::Decimal vlrTot;
};

// The taxes of the gross value `vlrPro` with the discount `vlrDes`: each amount rounded to the
// cent; the total VLR_PRO - ISS - discount when the ISS is retained, else VLR_PRO - discount.
// A negative rate counts as 0 (the ISS rate too: a negative ISS would raise a retained total).
ImpostosServico calculaImpostosServico(const vk::Decimal& vlrPro, const vk::Decimal& vlrDes, const AliquotasServico& aliquotas,
                                       bool issRetido);

// The 18 natures of taxation of "Natureza da prestação do serviço", in the settings' order.
const QStringList& naturezasTributacao();
// The indexes (into naturezasTributacao) a `nfse_nat_trib_list` offers: entry i when its
// character i is "1". An empty setting offers none.
QList<int> naturezasOferecidas(const QString& lista);
// The text stored in COD_EXPORT for a nature of taxation (its first 50 characters).
QString codigoNaturezaTributacao(const QString& texto);
// A setting read as "0" + its value (an empty or non-numeric one gives 0; so does a negative one).
int indiceDoAjuste(const QString& valor);
// Whether two city names are the same city: compared without case, accents and outer blanks
// ("Ijuí" and "IJUI"), so the place of the service is not offered twice.
bool mesmaCidade(const QString& a, const QString& b);
vk::Decimal aliquotaDoAjuste(const QString& valor);

// The text of the observation page's ISS box (OBSCORPONOTA.ESPECIE).
QString especieIss(bool issRetido); // "1 - Iss Retido" / "0 - Iss sem Retencao"

// The commission of a credit sale as a percentage of the invoice: round2(sum x 100 / total),
// 0 when either is 0.
vk::Decimal percentualComissao(const vk::Decimal& soma, const vk::Decimal& total);

// The closing step's item check: "Nenhum item foi digitado" without items, "Só é permitido o
// lançamento de um item na NFSE" for more than one while `chkNfse_mais_de_1` is off; empty: good.
QString verificaItensServico(int itens, bool maisDeUm);

// The observation that names the service orders: "Ordem de servico: 12" for one; for several
// "Ordens de servico: " and, per order, " " + code + " / ", with CR LF after every eighth.
QString observacaoOrdens(const QList<int>& ordens);

} // namespace vk::servico
