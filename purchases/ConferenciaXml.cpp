#include "purchases/ConferenciaXml.h"

#include <base/frmfuncvkq.h>
#include <core/rules/XmlNfeLeitor.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <schema/toolbox/ImportaXmlVendas.h>

#include <QSet>

#include <algorithm>
#include <map>

namespace vk::compras {

using vk::Decimal;

namespace {

Decimal dec(const QVariantMap& l, const char* c)
{
    const QVariant v = l.value(QLatin1String(c));
    return v.isNull() ? Decimal() : vk::decimalOf(v).value_or(Decimal());
}

void executa(RecordApi& api, const QString& sql, const QVariantMap& p)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(sql);
    q.setParams(p);
    q.ExecSQL();
}

} // namespace

int leTxtSefaz(const QStringList& linhas, vk::db::MemTable& grade)
{
    if (grade.FieldCount() == 0) vk::toolbox::criaGradeConferencia(grade);
    if (!grade.Active()) grade.Open();
    grade.EmptyDataSet();
    int n = 0;
    for (const QString& linha : linhas) {
        const QString inicio = linha.left(10);
        if (inicio.size() < 6 || inicio.at(2) != QLatin1Char('/') || inicio.at(5) != QLatin1Char('/')) continue;
        const QStringList c = linha.split(QLatin1Char(';'));
        auto campo = [&c](int i) { return i <= c.size() ? c.at(i - 1).trimmed() : QString(); };
        const Decimal valor = Decimal::parse(campo(14).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')));
        grade.AppendRecord({QDate::fromString(campo(1), QStringLiteral("dd/MM/yyyy")), campo(13).toInt(), campo(12).toInt(),
                            QVariant::fromValue(valor), QVariant::fromValue(valor), campo(21).left(44), 100, campo(11).toInt()});
        ++n;
    }
    grade.First();
    return n;
}

QList<int> furos(vk::db::MemTable& grade, int serie)
{
    std::vector<int> numeros;
    for (int r = 0; r < grade.rowCount(); ++r)
        if (grade.valueAt(r, grade.fieldIndex(QStringLiteral("Serie"))).toInt() == serie)
            numeros.push_back(grade.valueAt(r, grade.fieldIndex(QStringLiteral("Nota"))).toInt());
    QList<int> r;
    if (numeros.empty()) return r;
    std::sort(numeros.begin(), numeros.end());
    const QSet<int> tem(numeros.begin(), numeros.end());
    for (int n = numeros.front(); n < numeros.back(); ++n)
        if (!tem.contains(n)) r << n;
    return r;
}

QStringList diferencas(vk::db::MemTable& de, vk::db::MemTable& para, const QString& nomeDe, const QString& nomePara)
{
    std::map<std::pair<int, int>, Decimal> destino;
    const int nota = para.fieldIndex(QStringLiteral("Nota")), serie = para.fieldIndex(QStringLiteral("Serie")),
              total = para.fieldIndex(QStringLiteral("Total"));
    for (int r = 0; r < para.rowCount(); ++r)
        destino.emplace(std::make_pair(para.valueAt(r, nota).toInt(), para.valueAt(r, serie).toInt()),
                        vk::decimalOf(para.valueAt(r, total)).value_or(Decimal()));
    QStringList linhas;
    for (int r = 0; r < de.rowCount(); ++r) {
        const int n = de.valueAt(r, de.fieldIndex(QStringLiteral("Nota"))).toInt();
        const int s = de.valueAt(r, de.fieldIndex(QStringLiteral("Serie"))).toInt();
        const Decimal t = vk::decimalOf(de.valueAt(r, de.fieldIndex(QStringLiteral("Total")))).value_or(Decimal());
        const QString id = QString::number(n) + QStringLiteral(" - ") + QString::number(s);
        const auto it = destino.find({n, s});
        if (it == destino.end()) linhas << id + QStringLiteral(" = não localizada em ") + nomePara;
        else if (it->second != t)
            linhas << id + QStringLiteral(" = # R$ = ") + nomeDe + QLatin1Char(' ') + t.toShortString() + QStringLiteral(" / ") + nomePara +
                          QLatin1Char(' ') + it->second.toShortString();
    }
    return linhas;
}

void filtraConferencia(vk::db::MemTable& grade, const FiltroConferencia* filtro)
{
    if (!filtro) {
        grade.setFiltered(false);
        grade.setFilterFunction({});
        return;
    }
    // The typed values compared as values: nothing typed reaches a filter expression.
    const FiltroConferencia f = *filtro;
    grade.setFilterFunction([f](const vk::db::MemTable& t) {
        const QDate d = t.FieldByName(QStringLiteral("Data")).AsDate();
        return t.FieldByName(QStringLiteral("Serie")).AsInteger() == f.serie && t.FieldByName(QStringLiteral("Status")).AsInteger() == f.status &&
               d.isValid() && f.inicio.isValid() && f.fim.isValid() && d >= f.inicio && d <= f.fim;
    });
    grade.setFiltered(true);
}

QStringList corrigeStCompras(const Contexto& ctx, const QStringList& arquivos)
{
    QStringList memo;
    for (const QString& arquivo : arquivos) {
        XmlNfe x;
        try {
            x = XML_LerArquivo(arquivo);
        } catch (const XmlNfeErro&) {
            continue; // a file that cannot be read is passed over
        }
        if (x.Xml_mod.trimmed() != QLatin1String("55")) continue;
        const QString chave = x.Xml_Chave;
        try {
            Operacao op(ctx);
            TdtmAplicativo& api = op.aplicativo();
            const QVariantMap c = api.primeiraLinha(QStringLiteral("COMPRAS"), QStringLiteral("CHAVE_NFE = :k"), {{QStringLiteral("k"), chave}},
                                                    QStringLiteral("COD_FOR, NRO_NOT, SERIE, INTEGRADOR"));
            if (c.isEmpty()) {
                memo << chave + QStringLiteral(" - não achou");
                continue;
            }
            int ok = 0, naoOk = 0;
            for (const XmlNfeItem& it : x.tblItens) {
                Decimal valor = XML_Valor(it.vIcmStRet), base = XML_Valor(it.vbcStRet), taxa = XML_Valor(it.pSt);
                if (valor.isZero()) {
                    valor = XML_Valor(it.vlr_icms_St);
                    base = XML_Valor(it.bc_icms_s);
                    taxa = XML_Valor(it.icm_pro_st);
                }
                if (!(valor > 0)) continue;
                const QVariantMap m = api.primeiraLinha(QStringLiteral("DE_PARA"),
                                                        QStringLiteral("COD_MER_VORLEN > 0 AND COD_FOR = :f AND COD_MER_FOR_STR = :p"),
                                                        {{QStringLiteral("f"), c.value(QStringLiteral("COD_FOR"))}, {QStringLiteral("p"), it.adc1}},
                                                        QStringLiteral("COD_MER_VORLEN"));
                if (m.isEmpty()) {
                    ++naoOk;
                    continue;
                }
                const int produto = m.value(QStringLiteral("COD_MER_VORLEN")).toInt();
                // A rate not in the file comes from value and base; one above 30 is no ST rate.
                if (taxa.isZero()) taxa = DivisaoSegura(valor * Decimal(100), base, 0);
                if (taxa > 30) base = valor = taxa = Decimal();
                executa(api, QStringLiteral("UPDATE MERCADORIAS SET BASE_ICM_ST_RET = :b WHERE COD_RED = :m"),
                        {{QStringLiteral("b"), QVariant::fromValue(DivisaoSegura(base, XML_Valor(it.qtd_pro), 2))},
                         {QStringLiteral("m"), produto}});
                executa(api, QStringLiteral("UPDATE ITENSCOMPRA SET VBCSTRET = :b, VICMSSTRET = :v, PST = :t WHERE COD_FOR = :f AND NRO_NOT = :n "
                                            "AND NRO_ITEM = :i AND INTEGRADOR = :g AND SERIE = :s AND COD_MER = :m"),
                        {{QStringLiteral("b"), QVariant::fromValue(base)},
                         {QStringLiteral("v"), QVariant::fromValue(valor)},
                         {QStringLiteral("t"), QVariant::fromValue(taxa)},
                         {QStringLiteral("f"), c.value(QStringLiteral("COD_FOR"))},
                         {QStringLiteral("n"), c.value(QStringLiteral("NRO_NOT"))},
                         {QStringLiteral("i"), it.nro_item},
                         {QStringLiteral("g"), c.value(QStringLiteral("INTEGRADOR"))},
                         {QStringLiteral("s"), c.value(QStringLiteral("SERIE"))},
                         {QStringLiteral("m"), produto}});
                ++ok;
            }
            const vk::Gravacao g = op.commit();
            memo << chave + QStringLiteral(" - Achou NFE / Ok produto=") + QString::number(ok) + QStringLiteral(" / não Ok =") +
                        QString::number(naoOk) + (g ? QString() : QStringLiteral(" - ") + g.motivo());
        } catch (const vk::db::DbError&) {
            memo << chave + QString::fromUtf8(" - Transação não efetuada, será revertida, favor tentar novamente.");
        }
    }
    return memo;
}

vk::Gravacao ajustaNotasVenda(const Contexto& ctx, QStringList& memo)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& api = op.aplicativo();
        for (const QVariantMap& n : api.linhas(QStringLiteral("NOTA_FISCAL"), QStringLiteral("DATA_EMI >= :d"), {{QStringLiteral("d"), QDate(2019, 3, 1)}},
                                               QStringLiteral("NRO_VEN"), QStringLiteral("NRO_VEN, IND_FINAL"))) {
            const bool consumo = n.value(QStringLiteral("IND_FINAL")).toString().trimmed() == QLatin1String("Consumo");
            for (const QVariantMap& i : api.linhas(QStringLiteral("ITENS_NOTA"), QStringLiteral("NRO_VEN = :v"), {{QStringLiteral("v"), n.value(QStringLiteral("NRO_VEN"))}},
                                                   QStringLiteral("CONTROL"),
                                                   QStringLiteral("NRO_VEN, INTEGRADOR, COD_MER, CONTROL, CST_ITEM, VLR_ICMS_ST, QTD_TOTAL, VLR_UNI, SUB_TOT"))) {
                if (i.value(QStringLiteral("CST_ITEM")).toString().mid(1, 2) != QLatin1String("60") || dec(i, "VLR_ICMS_ST") > 0) continue;
                vk::db::Query q(api.mainDb, &api.mainTx);
                q.setSql(QStringLiteral("SELECT M.BASE_ICM_ST_RET, M.VLR_COM, T2.ICMS_V, T2.ICMS_ST FROM MERCADORIAS M "
                                        "LEFT JOIN TRIBUTOS_ICM T2 ON M.COD_TRI_ICM = T2.COD_TRIB WHERE M.COD_RED = :m"));
                q.setParams({{QStringLiteral("m"), i.value(QStringLiteral("COD_MER"))}});
                q.Open();
                auto campo = [&q](const char* c) { return q.Eof() || q.FieldByName(QLatin1String(c)).IsNull() ? Decimal() : q.FieldByName(QLatin1String(c)).AsDecimal(); };
                Decimal taxa = campo("ICMS_ST");
                if (!(taxa > 0)) taxa = campo("ICMS_V");
                if (!(taxa > 0)) taxa = Decimal(18);
                Decimal unitaria = campo("BASE_ICM_ST_RET");
                if (!(unitaria > 0)) unitaria = campo("VLR_COM");
                if (!(unitaria > 0)) unitaria = dec(i, "VLR_UNI");
                q.Close();
                const Decimal base = consumo ? dec(i, "SUB_TOT") : ArredondaCasas(2, dec(i, "QTD_TOTAL") * unitaria);
                const Decimal valor = DivisaoSegura(taxa * base, Decimal(100), 2);
                executa(api, QStringLiteral("UPDATE ITENS_NOTA SET BASE_ICMS_ST = :b, P_ICMS_ST = :t, VLR_ICMS_ST = :v "
                                            "WHERE NRO_VEN = :n AND INTEGRADOR = :g AND COD_MER = :m AND CONTROL = :c"),
                        {{QStringLiteral("b"), QVariant::fromValue(base)},
                         {QStringLiteral("t"), QVariant::fromValue(taxa)},
                         {QStringLiteral("v"), QVariant::fromValue(valor)},
                         {QStringLiteral("n"), i.value(QStringLiteral("NRO_VEN"))},
                         {QStringLiteral("g"), i.value(QStringLiteral("INTEGRADOR"))},
                         {QStringLiteral("m"), i.value(QStringLiteral("COD_MER"))},
                         {QStringLiteral("c"), i.value(QStringLiteral("CONTROL"))}});
                memo << i.value(QStringLiteral("NRO_VEN")).toString() + QStringLiteral(" - ") + i.value(QStringLiteral("COD_MER")).toString() +
                            QStringLiteral(" - ") + i.value(QStringLiteral("CONTROL")).toString() + QStringLiteral(" - R$ ") + base.toShortString() +
                            QStringLiteral(" / ") + taxa.toShortString() + QStringLiteral(" / ") + valor.toShortString();
            }
        }
        return op.commit();
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    }
}

} // namespace vk::compras
