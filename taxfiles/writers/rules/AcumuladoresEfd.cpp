#include "AcumuladoresEfd.h"

#include <base/frmfuncvkq.h>
#include <platform/db/MemTable.h>

#include <QStringList>
#include <taxfiles/sped/rules/RegistrosSped.h>

namespace vk::efd {

namespace {

int numeroDe(const QString& texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// rate x 100 rounded to 2 decimals, in hundredths: 1.65 -> 165.
vk::Decimal centesimos(const vk::Decimal& aliquota) {
    return ArredondaCasas(2, aliquota * 100);
}

QString doisDigitos(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void soma2(vk::Decimal& soma, const vk::Decimal& valor) {
    soma = ArredondaCasas(2, soma + valor);
}

// Adds `valor` to `campo` of the row whose index fields hold `chave`, appending the row (key
// fields in index order, the amount alone) when there is none.
void acrescenta(vk::db::MemTable& t, const QStringList& chave, const QString& campo, const vk::Decimal& valor) {
    if (t.FindKey(QVariantList(chave.begin(), chave.end()))) {
        t.Edit();
        t.FieldByName(campo).setAsDecimal(t.FieldByName(campo).AsDecimal() + valor);
        t.Post();
        return;
    }
    const QStringList campos = t.IndexFieldNames().split(QLatin1Char(';'));
    t.Append();
    for (int i = 0; i < chave.size(); ++i)
        t.FieldByName(campos[i]).setAsString(chave[i]);
    t.FieldByName(campo).setAsDecimal(valor);
    t.Post();
}

} // namespace

void SomaRegistro_0111(Receita0111& somas, const QString& cst, const vk::Decimal& aliqPis,
                       const vk::Decimal& aliqCofins, const vk::Decimal& valor, const QString& cfop) {
    const int s = numeroDe(cst);
    const bool tributada = s == 1 || s == 2 || s == 3 || s == 49 || s == 99;
    const bool semContribuicao = s >= 4 && s <= 9;
    const QString c = SoNumeros(cfop);
    const bool exportacao = c.size() == 4 && (c.at(0) == QLatin1Char('7') || c.mid(1) == QLatin1String("501") || c.mid(1) == QLatin1String("502"));
    if (exportacao && (tributada || semContribuicao)) {
        soma2(somas.exportacao, valor);
        return;
    }
    const vk::Decimal pis = centesimos(aliqPis), cofins = centesimos(aliqCofins);
    if (tributada && (pis == 165 || cofins == 760))
        soma2(somas.tributadaNaoCumulativa, valor);
    if (semContribuicao)
        soma2(somas.naoTributadaNaoCumulativa, valor);
    if (tributada && (pis == 65 || cofins == 300))
        soma2(somas.cumulativa, valor);
}

QString LoadNatureza_da_Receita(vk::db::MemTable& tblB_0200, const QString& cst, const QString& codItem) {
    const vk::db::MemTable::Bookmark onde = tblB_0200.bookmark();
    const bool achou = tblB_0200.Locate(QStringLiteral("cod_Item"), {codItem.trimmed()});
    const qint64 natureza = achou ? tblB_0200.FieldByName(QStringLiteral("cod_nat_rec")).AsInteger() : 0;
    if (onde)
        tblB_0200.gotoBookmark(onde);
    if (!achou)
        return QStringLiteral("999");
    const int s = numeroDe(cst);
    if (s < 4 || s > 9)
        return QString();
    if (natureza >= 1)
        return QStringLiteral("%1").arg(natureza, 3, 10, QLatin1Char('0'));
    return s <= 5 ? QStringLiteral("101") : QStringLiteral("999");
}

void Ajusta_M410_M810(RegistrosSped& registros, const QString& cst, const QString& tipo, const QString& codItem,
                      const vk::Decimal& valor, int natureza) {
    const int s = numeroDe(cst);
    if (s < 4 || s > 9)
        return;
    const QString situacao = doisDigitos(s);

    vk::db::MemTable& m400 = registros.tblB_M400;
    m400.setIndexFieldNames(QStringLiteral("tipo_cst;cst_pis"));
    acrescenta(m400, {tipo, situacao}, QStringLiteral("vlr_tot_ope"), valor);

    const QString nat = natureza == kNaturezaDoItem ? LoadNatureza_da_Receita(registros.tblB_0200, situacao, codItem)
                        : natureza == 0             ? QStringLiteral("999")
                                                    : QString::number(natureza);
    vk::db::MemTable& m410 = registros.tblB_M410;
    m410.setIndexFieldNames(QStringLiteral("tipo_cst;cst_pis;nat_rec"));
    acrescenta(m410, {tipo, situacao, nat}, QStringLiteral("vl_rec"), valor);
}

void Ajusta_M105_M505(RegistrosSped& registros, const QString& cst, const QString& natureza, const QString& tipo,
                      const vk::Decimal& valor, const QString& codIncTrib, const vk::Decimal& aliquota) {
    const int s = numeroDe(cst.trimmed().left(2));
    if (!((s >= 50 && s <= 56) || (s >= 60 && s <= 66)))
        return;
    if (numeroDe(codIncTrib.trimmed().left(1)) == 2)
        return;
    const QString situacao = doisDigitos(s);
    const QString nat = natureza.trimmed().left(2);
    const bool pis = tipo == QLatin1String("P");
    vk::db::MemTable& t = pis ? registros.tblB_M105 : registros.tblB_M505;
    const QString campoCst = pis ? QStringLiteral("cst_pis") : QStringLiteral("cst_cofins");
    const QString cTot = pis ? QStringLiteral("vl_bc_pis_tot") : QStringLiteral("vl_bc_cofins_tot");
    const QString cCum = pis ? QStringLiteral("vl_bc_pis_cum") : QStringLiteral("vl_bc_cofind_cum");
    const QString cNc = pis ? QStringLiteral("vl_bc_pis_nc") : QStringLiteral("vl_bc_cofins_nc");
    const QString cBase = pis ? QStringLiteral("vl_bc_pis") : QStringLiteral("vl_bc_cofins");
    const vk::Decimal taxa = ArredondaCasas(4, aliquota);

    t.setIndexFieldNames(QStringLiteral("aliq;nat_bc_cred;") + campoCst);
    vk::Decimal total = valor;
    if (t.FindKey({QVariant::fromValue(taxa), nat, situacao})) {
        total = ArredondaCasas(2, total + t.FieldByName(cTot).AsDecimal());
        t.Edit();
    } else {
        t.Append();
        t.FieldByName(QStringLiteral("aliq")).setAsDecimal(taxa);
        t.FieldByName(QStringLiteral("nat_bc_cred")).setAsString(nat);
        t.FieldByName(campoCst).setAsString(situacao);
        t.FieldByName(QStringLiteral("desc_cred")).setAsString(QString());
        total = ArredondaCasas(2, total);
    }
    t.FieldByName(cTot).setAsDecimal(total);
    t.FieldByName(cCum).setAsDecimal(vk::Decimal());
    t.FieldByName(cNc).setAsDecimal(total);
    t.FieldByName(cBase).setAsDecimal(total);
    t.Post();
}

QString naturezaCreditoPorCfop(const QString& cfop) {
    const QString d = SoNumeros(cfop);
    if (d.size() != 4)
        return QStringLiteral("13");
    const int resto = d.mid(1).toInt();
    switch (resto) {
    case 102: case 113: case 117: case 118: case 121: case 403: case 652:
        return QStringLiteral("01");
    case 101: case 111: case 116: case 120: case 122: case 401: case 651:
        return QStringLiteral("02");
    case 201: case 202: case 203: case 204: case 410: case 411: case 660: case 661: case 662:
        return QStringLiteral("12");
    default:
        return QStringLiteral("13");
    }
}

} // namespace vk::efd
