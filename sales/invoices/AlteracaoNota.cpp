#include "AlteracaoNota.h"

#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QStringList>

namespace vk::notas {

using vk::Decimal;

QString motivoSemEdicao(int estadoDocumento)
{
    return estadoDocumento > 1 ? QString::fromUtf8("Esta nota fiscal já está autorizada, não permitindo mais sua alteração.") : QString();
}

QString motivoSemEdicaoImportacao(const QString& notaImpExp, int estadoDocumento)
{
    if (notaImpExp.trimmed() != QLatin1String("IE")) return QString::fromUtf8("Esta não é uma nota fiscal de importação");
    return motivoSemEdicao(estadoDocumento);
}

CabecalhoAlteravel leCabecalho(RecordApi& api, int nroVen, int integrador, bool* achou)
{
    CabecalhoAlteravel c;
    const QVariantMap n = api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"),
                                            {{QStringLiteral("v"), nroVen}, {QStringLiteral("i"), integrador}},
                                            QStringLiteral("NRO_VEN, INTEGRADOR, COD_CLI, NRO_NOTA, DATA_EMI, DATA_SAI, HORA_SAI"));
    if (achou) *achou = !n.isEmpty();
    if (n.isEmpty()) return c;
    c.nroVen = nroVen;
    c.integrador = integrador;
    c.cliente = n.value(QStringLiteral("COD_CLI")).toInt();
    c.nroNota = n.value(QStringLiteral("NRO_NOTA")).toInt();
    c.emissao = n.value(QStringLiteral("DATA_EMI")).toDate();
    c.saida = n.value(QStringLiteral("DATA_SAI")).toDate();
    c.horaSaida = n.value(QStringLiteral("HORA_SAI")).toString().trimmed();
    const QVariantMap o = api.primeiraLinha(QStringLiteral("OBSCORPONOTA"), QStringLiteral("NRO_VEN = :v AND NRO_NOTA = :v AND COD_CLI = :c"),
                                            {{QStringLiteral("v"), nroVen}, {QStringLiteral("c"), c.cliente}},
                                            QStringLiteral("COD_TRA, NOM_TRA, END_TRA, CID_TRA, UF_TRA, FRE_CTA, PLA_VEI, UF_VEI, CNPJ_CPF_TRA, IE_TRA, "
                                                           "MARCA, ESPECIE, QUANTIDADE, NUMERO, PESO_BRUTO, PESO_LIQUIDO, OBS_GERAL"));
    const auto t = [&](const char* k) { return o.value(QLatin1String(k)).toString().trimmed(); };
    const auto d = [&](const char* k) { return vk::decimalOf(o.value(QLatin1String(k))).value_or(Decimal()); };
    c.transportador = o.value(QStringLiteral("COD_TRA")).toInt();
    c.nomTra = t("NOM_TRA");
    c.endTra = t("END_TRA");
    c.cidTra = t("CID_TRA");
    c.ufTra = t("UF_TRA");
    c.freCta = t("FRE_CTA").isEmpty() ? QStringLiteral("1") : t("FRE_CTA");
    c.plaVei = t("PLA_VEI");
    c.ufVei = t("UF_VEI");
    c.cnpjTra = t("CNPJ_CPF_TRA");
    c.ieTra = t("IE_TRA");
    c.marca = t("MARCA");
    c.especie = t("ESPECIE");
    c.quantidade = d("QUANTIDADE");
    c.numero = d("NUMERO");
    c.pesoBruto = d("PESO_BRUTO");
    c.pesoLiquido = d("PESO_LIQUIDO");
    c.observacao = o.value(QStringLiteral("OBS_GERAL")).toString();
    return c;
}

vk::Gravacao gravaCabecalho(const Contexto& ctx, const CabecalhoAlteravel& c)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& api = op.aplicativo();
        const QVariantMap chave{{QStringLiteral("v"), c.nroVen}, {QStringLiteral("i"), c.integrador}};
        if (api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"), chave, QStringLiteral("NRO_VEN")).isEmpty())
            return vk::Gravacao::falha(QString::fromUtf8("Nota fiscal não encontrada."));
        QVariantMap p = chave;
        p.insert(QStringLiteral("n"), c.nroNota);
        p.insert(QStringLiteral("t"), c.nomTra.left(50));
        p.insert(QStringLiteral("e"), c.emissao.isValid() ? QVariant(c.emissao) : QVariant());
        p.insert(QStringLiteral("s"), c.saida.isValid() ? QVariant(c.saida) : QVariant());
        p.insert(QStringLiteral("h"), c.horaSaida.left(8));
        vk::db::Query u(api.mainDb,
                        QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = :n, NOM_TRA = :t, DATA_EMI = :e, DATA_SAI = :s, HORA_SAI = :h "
                                       "WHERE NRO_VEN = :v AND INTEGRADOR = :i"),
                        p);
        u.ExecSQL();
        // Notes lines 1 to 5 go to HIST7..HIST11, lines 6 to 11 to HIST1..HIST6.
        const QStringList linhas = c.observacao.split(QLatin1Char('\n'));
        QVariantMap o{{QStringLiteral("v"), c.nroVen}, {QStringLiteral("c"), c.cliente}};
        QStringList sets;
        for (int i = 0; i < 11; ++i) {
            const int coluna = i < 5 ? 7 + i : i - 4;
            sets << QStringLiteral("HIST%1 = :h%1").arg(coluna);
            o.insert(QStringLiteral("h%1").arg(coluna), linhas.value(i).trimmed().left(50));
        }
        const QList<std::pair<const char*, QVariant>> campos{
            {"OBS_GERAL", c.observacao},           {"COD_TRA", c.transportador},         {"NOM_TRA", c.nomTra.left(50)},
            {"END_TRA", c.endTra.left(50)},        {"CID_TRA", c.cidTra.left(40)},       {"UF_TRA", c.ufTra.left(2)},
            {"FRE_CTA", c.freCta.left(2)},         {"PLA_VEI", QString(c.plaVei).remove(QLatin1Char(' ')).left(10)},
            {"UF_VEI", c.ufVei.left(2)},           {"CNPJ_CPF_TRA", c.cnpjTra.left(20)}, {"IE_TRA", c.ieTra.left(20)},
            {"MARCA", c.marca.left(20)},           {"ESPECIE", c.especie.left(20)},      {"QUANTIDADE", c.quantidade},
            {"NUMERO", c.numero},                  {"PESO_BRUTO", c.pesoBruto},          {"PESO_LIQUIDO", c.pesoLiquido}};
        for (const auto& [coluna, valor] : campos) {
            sets << QLatin1String(coluna) + QStringLiteral(" = :") + QString::fromLatin1(coluna).toLower();
            o.insert(QString::fromLatin1(coluna).toLower(), valor);
        }
        vk::db::Query uo(api.mainDb,
                         QStringLiteral("UPDATE OBSCORPONOTA SET ") + sets.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE NRO_VEN = :v AND NRO_NOTA = :v AND COD_CLI = :c"),
                         o);
        uo.ExecSQL();
        return op.commit();
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    }
}

} // namespace vk::notas
