// The fuel station's part of an EFD ICMS/IPI run: pumps, nozzles and seals, and the daily fuel
// book (LMC) of the period per fuel, tank and nozzle, with the tank's loss or gain against the
// nozzles' sales. The book and the pump lists belong to an outside fuel-station program: they
// are only read here.
#include "ColetaSped.h"

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <schema/toolbox/TabelaParadox.h>
#include <taxfiles/writers/rules/EscritorEfd.h>

#include <QDir>

#include <algorithm>

using vk::Decimal;
using vk::db::MemTable;
using vk::db::Query;

namespace vk::sped {

namespace {

const char* const kAlias = "AplicativoBombas";

// The day as the book's whole day number (the desktop date serial, day 0 = 30/12/1899).
int diaSerial(const QDate& d) { return int(QDate(1899, 12, 30).daysTo(d)); }

// The one rounding used for tank sums and differences, so that the daily totals and the loss or
// gain follow the same rule.
Decimal r5(const Decimal& v) { return ArredondaCasasRegra5(2, v); }

// Codes and numbers arrive as text or as numbers depending on the table; both go through here.
// Without digits the answer is 0, which callers treat as an empty slot. The cut to nine digits
// keeps the conversion within an int.
int inteiroDe(const QVariant& v)
{
    const QString t = SoNumeros(v.toString());
    return t.isEmpty() ? 0 : t.left(9).toInt();
}

// A flag may come as a real boolean or as text; T, TRUE and S count as yes in either case, and
// anything else, an empty value included, counts as no.
bool logico(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString t = v.toString().trimmed().toUpper();
    return t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("S");
}

// A table of the fuel program's folder, found whatever the case of its name.
QList<QVariantMap> tabelaDoPosto(const QString& pasta, const QString& nome)
{
    QDir dir(pasta);
    // The name as given is the fallback when no directory entry matches; reading it then fails,
    // and the error below names the table and the folder.
    QString arquivo = dir.filePath(nome);
    for (const QString& n : dir.entryList(QDir::Files))
        if (n.compare(nome, Qt::CaseInsensitive) == 0) arquivo = dir.filePath(n);
    try {
        return vk::toolbox::leTabelaParadox(arquivo);
    } catch (const vk::db::DbError&) {
        // A database error becomes the exception that stops the whole collection, because a run
        // without these tables would leave the fuel records incomplete.
        throw ColetaInterrompida(QString::fromUtf8("A tabela %1 do programa do posto não foi encontrada ou não pôde ser lida "
                                                   "na pasta %2. Confira a instalação do programa do posto; nenhum arquivo "
                                                   "foi gerado.")
                                     .arg(nome, QDir::toNativeSeparators(pasta)));
    }
}

} // namespace

// Reads one volume of the day held in m_livroDia, so that day must be loaded first. An empty
// column counts as zero, but text that isn't a number stops the run, since taking it as zero would
// distort stock and sales unnoticed.
Decimal ColetaSped::volumeLivro(const QString& coluna) const
{
    // The fuel program keeps its volumes as text, with a decimal comma or point.
    QString t = m_livroDia.value(coluna).toString().trimmed();
    if (t.isEmpty()) return Decimal();
    // Points are thousands separators only when a comma is present: "1.234,56" becomes "1234.56",
    // while "1234.56" is left alone.
    if (t.contains(QLatin1Char(','))) t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<Decimal> v = Decimal::fromString(t);
    if (!v)
        throw ColetaInterrompida(QString::fromUtf8("O livro de combustíveis do dia %1 tem em %2 o valor \"%3\", que não é um "
                                                   "número. Corrija o livro no programa do posto; nenhum arquivo foi gerado.")
                                     .arg(m_livroDia.value(QStringLiteral("DATA_LV")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                          coluna, m_livroDia.value(coluna).toString()));
    return *v;
}

// Stages everything per fuel: first its pumps, nozzles and seals, then each day of its book.
// Within a day the order is fixed: tank rows, then nozzle sales, which update those tank rows,
// then one daily row summing the tanks. The loaded day (m_livroDia) and the nozzle list
// (m_bombaBico) are members because the Lanca methods and volumeLivro read them instead of taking
// them as parameters.
void ColetaSped::Dados_Posto_Comb_Efd_Express()
{
    etapaTexto(QStringLiteral("Bombas LMC"));
    QString pasta;
    try {
        pasta = vk::toolbox::pastaAliasParadox(QLatin1String(kAlias));
    } catch (const vk::db::DbError&) {
        throw ColetaInterrompida(QString::fromUtf8("A pasta do programa do posto (alias \"AplicativoBombas\" do vorlen.conf) "
                                                   "não está configurada: o livro de combustíveis não pode ser lido e "
                                                   "nenhum arquivo foi gerado."));
    }
    QList<QVariantMap> produtos = tabelaDoPosto(pasta, QStringLiteral("ProdutosLMC.DB"));
    m_bombaBico = tabelaDoPosto(pasta, QStringLiteral("BombaBico.DB"));
    // Fuels are staged in numeric order of their code; the stable sort keeps rows with equal codes
    // in table order.
    std::stable_sort(produtos.begin(), produtos.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return inteiroDe(a.value(QStringLiteral("COD_PRO"))) < inteiroDe(b.value(QStringLiteral("COD_PRO")));
    });
    RegistrosSped& r = m_escritor.registros;
    for (const QVariantMap& produto : produtos) {
        passo();
        const int codPro = inteiroDe(produto.value(QStringLiteral("COD_PRO")));
        // A fuel without a nozzle of the book has no item or fuel code of its own: empty, never
        // the previous fuel's.
        QString codItem, codComb;
        for (const QVariantMap& bico : m_bombaBico) {
            if (inteiroDe(bico.value(QStringLiteral("COD_PRO_LMC"))) != codPro) continue;
            passo();
            // Only nozzles flagged for the book are staged, and only they give the fuel its item
            // code and fuel code.
            if (!logico(bico.value(QStringLiteral("PRO_LMC")))) continue;
            const int bomba = inteiroDe(bico.value(QStringLiteral("NRO_BOM")));
            const int nBico = inteiroDe(bico.value(QStringLiteral("NRO_BIC")));
            // The answer is a text of parts separated by "^"; the item code is the first. With
            // several nozzles, the last one staged decides the code used in the fuel's daily rows.
            codItem = Gera_Codigo_Item_Merca(inteiroDe(bico.value(QStringLiteral("COD_PRO_EST"))), true, Decimal(),
                                             QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("F"), true)
                          .section(QLatin1Char('^'), 0, 0);
            const QVariantMap chave{{QStringLiteral("b"), bomba}, {QStringLiteral("n"), nBico}};
            auto bb = principal(QStringLiteral("SELECT COD_COMBUST, NRO_SERIE, FABRICANTE, MODELO, TIPO_MED FROM BOMBA_BICO "
                                               "WHERE NRO_BOM = :b AND NRO_BIC = :n"),
                                chave);
            // A nozzle without its pump row stages empty pump data.
            const auto campo = [&](const char* n) { return bb->Eof() ? QString() : bb->FieldByName(QLatin1String(n)).AsString(); };
            MemTable& t = r.tblBombas;
            t.Append();
            t.FieldByName(QStringLiteral("cod_pro_lmc")).setAsString(QString::number(codPro));
            t.FieldByName(QStringLiteral("cod_bomba")).setAsInteger(bomba);
            t.FieldByName(QStringLiteral("num_bico")).setAsInteger(nBico);
            t.FieldByName(QStringLiteral("num_tq")).setAsInteger(inteiroDe(bico.value(QStringLiteral("NRO_TAN"))));
            t.FieldByName(QStringLiteral("cod_item")).setAsString(codItem);
            t.FieldByName(QStringLiteral("cod_comb")).setAsString(campo("COD_COMBUST"));
            t.FieldByName(QStringLiteral("serie")).setAsString(campo("NRO_SERIE"));
            t.FieldByName(QStringLiteral("fabricante")).setAsString(campo("FABRICANTE"));
            t.FieldByName(QStringLiteral("modelo")).setAsString(campo("MODELO"));
            t.FieldByName(QStringLiteral("tp_med")).setAsString(campo("TIPO_MED"));
            t.Post();
            // Taken after each staged nozzle, so the daily rows carry the last one's fuel code, or
            // an empty one if that nozzle has no pump row.
            codComb = campo("COD_COMBUST");
            // One row per seal, tied to its pump and nozzle; a nozzle without seals adds none.
            for (auto l = principal(QStringLiteral("SELECT NRO_LACRE, DATA_LACRE FROM BOMBA_LACRES WHERE NRO_BOM = :b AND NRO_BIC = :n"),
                                    chave);
                 !l->Eof(); l->Next())
                r.tblBombas_lacre.AppendRecord({bomba, nBico, l->FieldByName(QStringLiteral("NRO_LACRE")).AsString(),
                                                l->FieldByName(QStringLiteral("DATA_LACRE")).AsDate()});
        }
        // Both ends of the period are included.
        auto livro = principal(QStringLiteral("SELECT * FROM LIVROLMC WHERE DATA_LV BETWEEN :ini AND :fim AND COD_PRO = :p "
                                              "ORDER BY DATA_LV"),
                               {{QStringLiteral("ini"), m_vars.inicio}, {QStringLiteral("fim"), m_vars.fim},
                                {QStringLiteral("p"), codPro}});
        for (; !livro->Eof(); livro->Next()) {
            passo();
            // Emptied first so that no value of the previous day survives. Column names are stored
            // in upper case because the map's lookups distinguish case and the other methods ask
            // for upper-case names.
            m_livroDia.clear();
            for (int i = 0; i < livro->FieldCount(); ++i)
                m_livroDia.insert(livro->Fields(i).name().toUpper(), livro->Fields(i).value());
            // The book has four tank slots a day; a slot without a tank number is unused. Tanks
            // come before nozzles because LancaDadosBomba looks up the tank's row to add its sale.
            for (int n = 1; n <= 4; ++n)
                if (inteiroDe(m_livroDia.value(QStringLiteral("NRO_TQ%1").arg(n))) > 0) LancaDadosTanque(QString::number(n));
            // Six nozzle slots, each adding its sale to its tank. Only after the last one are the
            // tanks' gains and losses final, so the sums below must wait until here.
            for (int n = 1; n <= 6; ++n)
                if (inteiroDe(m_livroDia.value(QStringLiteral("VEN_B%1").arg(n))) > 0) LancaDadosBomba(QString::number(n));
            const QDate dia = m_livroDia.value(QStringLiteral("DATA_LV")).toDate();
            // Declared inside the day's loop, so each day starts from zero.
            Decimal abertura, entrada, sobra, perda, fechamento;
            MemTable& tq = r.tblMov_comb_tq;
            // The nozzle step puts the table under a key index; this full pass reads it without
            // one.
            tq.setIndexFieldNames(QString());
            for (tq.First(); !tq.Eof(); tq.Next()) {
                // The table gathers the tank rows of every fuel and day staged so far, so only
                // those of this fuel and this day may enter the sums.
                if (tq.FieldByName(QStringLiteral("cod_pro_lmc")).AsString() != QString::number(codPro)
                    || tq.FieldByName(QStringLiteral("dt_fecha_int")).AsInteger() != diaSerial(dia))
                    continue;
                abertura = r5(abertura + tq.FieldByName(QStringLiteral("est_abe")).AsDecimal());
                entrada = r5(entrada + tq.FieldByName(QStringLiteral("vol_entrada")).AsDecimal());
                // Gains and losses are summed apart and not netted: one tank 30 over and another
                // 10 short give a gain of 30 and a loss of 10.
                sobra = r5(sobra + tq.FieldByName(QStringLiteral("vol_sobra")).AsDecimal());
                perda = r5(perda + tq.FieldByName(QStringLiteral("vol_perda")).AsDecimal());
                fechamento = r5(fechamento + tq.FieldByName(QStringLiteral("fech_fisico")).AsDecimal());
            }
            MemTable& mc = r.tblMov_comb;
            // A day in the book gets its row even if no tank slot is in use; the tank sums are
            // then zero.
            mc.Append();
            mc.FieldByName(QStringLiteral("cod_pro_lmc")).setAsString(QString::number(codPro));
            mc.FieldByName(QStringLiteral("cod_item")).setAsString(codItem);
            mc.FieldByName(QStringLiteral("dt_fech")).setValue(dia);
            mc.FieldByName(QStringLiteral("dt_fecha_int")).setAsInteger(diaSerial(dia));
            mc.FieldByName(QStringLiteral("cod_comb")).setAsString(codComb);
            mc.FieldByName(QStringLiteral("est_abe")).setAsDecimal(abertura);
            mc.FieldByName(QStringLiteral("vol_entrada")).setAsDecimal(entrada);
            mc.FieldByName(QStringLiteral("vol_perda")).setAsDecimal(perda);
            mc.FieldByName(QStringLiteral("vol_sobra")).setAsDecimal(sobra);
            mc.FieldByName(QStringLiteral("fecha_fisico")).setAsDecimal(fechamento);
            // The day's sale is the book's own total, not the sum of the nozzle rows staged above.
            mc.FieldByName(QStringLiteral("vol_venda")).setAsDecimal(volumeLivro(QStringLiteral("VEN_TOTAL")));
            mc.Post();
        }
    }
    // The list serves only this run; LancaDadosBomba needs it until the last day of the last fuel.
    m_bombaBico.clear();
}

// Stages one tank's day with its opening, purchases and physical closing. Sale, gain and loss
// start at zero and are filled in by LancaDadosBomba, so they stay zero for a tank that no nozzle
// sale reaches.
void ColetaSped::LancaDadosTanque(const QString& slot)
{
    // The slot is only a position in the book's row; the tank number stored there is what
    // identifies the tank.
    const int tanque = inteiroDe(m_livroDia.value(QStringLiteral("NRO_TQ") + slot));
    Decimal entrada;
    // A purchase counts for the tank slot that received it.
    for (int k = 1; k <= 4; ++k)
        if (inteiroDe(m_livroDia.value(QStringLiteral("COM_TQ%1").arg(k))) == tanque)
            entrada += volumeLivro(QStringLiteral("COM_QTD%1").arg(k));
    // The fuel code, tank number and day number written here form the key by which the nozzle step
    // finds this row again, so both methods must build them alike.
    MemTable& t = m_escritor.registros.tblMov_comb_tq;
    t.Append();
    t.FieldByName(QStringLiteral("cod_pro_lmc")).setAsString(QString::number(inteiroDe(m_livroDia.value(QStringLiteral("COD_PRO")))));
    t.FieldByName(QStringLiteral("cod_item")).setAsString(QStringLiteral("0"));
    t.FieldByName(QStringLiteral("num_tq")).setAsInteger(tanque);
    t.FieldByName(QStringLiteral("est_abe")).setAsDecimal(volumeLivro(QStringLiteral("ABE_TQ") + slot));
    t.FieldByName(QStringLiteral("vol_entrada")).setAsDecimal(entrada);
    t.FieldByName(QStringLiteral("vol_venda")).setAsDecimal(Decimal());
    t.FieldByName(QStringLiteral("fech_fisico")).setAsDecimal(volumeLivro(QStringLiteral("FEC_TQ") + slot));
    t.FieldByName(QStringLiteral("vol_sobra")).setAsDecimal(Decimal());
    t.FieldByName(QStringLiteral("vol_perda")).setAsDecimal(Decimal());
    t.FieldByName(QStringLiteral("dt_fecha_int")).setAsInteger(diaSerial(m_livroDia.value(QStringLiteral("DATA_LV")).toDate()));
    t.Post();
}

// Stages one nozzle's readings and sale for the day, then adds the sale to its tank and works out
// that tank's gain or loss anew. It relies on the day's tank rows being posted already.
void ColetaSped::LancaDadosBomba(const QString& slot)
{
    const int bico = inteiroDe(m_livroDia.value(QStringLiteral("VEN_B") + slot));
    const int tanque = inteiroDe(m_livroDia.value(QStringLiteral("VEN_TQ") + slot));
    // The book's nozzle number is a pump with nozzle 1 in both pump lists.
    const bool naLista = std::any_of(m_bombaBico.begin(), m_bombaBico.end(), [&](const QVariantMap& b) {
        return inteiroDe(b.value(QStringLiteral("NRO_BOM"))) == bico && inteiroDe(b.value(QStringLiteral("NRO_BIC"))) == 1;
    });
    // A pump missing from either list leaves no trace: its sale is neither staged nor taken from
    // the tank.
    if (!naLista) return;
    if (principal(QStringLiteral("SELECT 1 FROM BOMBA_BICO WHERE NRO_BIC = 1 AND NRO_BOM = :b"), {{QStringLiteral("b"), bico}})->Eof())
        return;
    const QString codPro = QString::number(inteiroDe(m_livroDia.value(QStringLiteral("COD_PRO"))));
    const int dia = diaSerial(m_livroDia.value(QStringLiteral("DATA_LV")).toDate());
    // Read once and used twice, for the nozzle's row and for the tank's balance.
    const Decimal venda = volumeLivro(QStringLiteral("VEN_TO") + slot);
    MemTable& v = m_escritor.registros.tblMov_Cob_vol_v;
    v.Append();
    v.FieldByName(QStringLiteral("cod_pro_lmc")).setAsString(codPro);
    v.FieldByName(QStringLiteral("cod_item")).setAsString(QStringLiteral("0"));
    v.FieldByName(QStringLiteral("dt_fecha_int")).setAsInteger(dia);
    v.FieldByName(QStringLiteral("num_tq")).setAsInteger(tanque);
    v.FieldByName(QStringLiteral("num_bico")).setAsInteger(bico);
    v.FieldByName(QStringLiteral("val_abe")).setAsDecimal(volumeLivro(QStringLiteral("VEN_A") + slot));
    v.FieldByName(QStringLiteral("val_fec")).setAsDecimal(volumeLivro(QStringLiteral("VEN_F") + slot));
    v.FieldByName(QStringLiteral("val_afer")).setAsDecimal(volumeLivro(QStringLiteral("AFE_") + slot));
    v.FieldByName(QStringLiteral("val_venda")).setAsDecimal(venda);
    v.Post();

    MemTable& t = m_escritor.registros.tblMov_comb_tq;
    // The index fields must stand in the same order as the values given to FindKey: fuel, tank,
    // day.
    t.setIndexFieldNames(QStringLiteral("cod_pro_lmc;num_tq;dt_fecha_int"));
    if (!t.FindKey({codPro, tanque, dia})) return; // a tank slot not in use that day changes nothing
    t.Edit();
    // Several nozzles can draw from one tank, so the sale accumulates over the calls.
    const Decimal vendido = t.FieldByName(QStringLiteral("vol_venda")).AsDecimal() + venda;
    t.FieldByName(QStringLiteral("vol_venda")).setAsDecimal(vendido);
    // The expected stock is opening plus purchases minus all sales so far. With 10000 opening,
    // 5000 bought and a first sale of 1200 it is 13800; after a second sale of 800 it is 13000.
    const Decimal esperado =
        r5(t.FieldByName(QStringLiteral("est_abe")).AsDecimal() + t.FieldByName(QStringLiteral("vol_entrada")).AsDecimal() - vendido);
    // Physical closing minus expected stock. Closing at 12990 in that example, the first nozzle
    // gives -810 and the second -10; each call overwrites the last result, so the day ends with a
    // loss of 10.
    const Decimal diferenca = r5(t.FieldByName(QStringLiteral("fech_fisico")).AsDecimal() - esperado);
    // Only one of the two fields can hold a value. An exact match takes the loss branch and writes
    // zero in both.
    const bool sobra = diferenca > Decimal();
    t.FieldByName(QStringLiteral("vol_sobra")).setAsDecimal(sobra ? diferenca : Decimal());
    // The loss is stored as a positive volume, hence the change of sign.
    t.FieldByName(QStringLiteral("vol_perda")).setAsDecimal(sobra ? Decimal() : -diferenca);
    t.Post();
    // Back to no index once the row is posted.
    t.setIndexFieldNames(QString());
}

} // namespace vk::sped
