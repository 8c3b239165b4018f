/*
 * Copies a stored manifest from the main database into the fiscal database's staging tables, and
 * keeps the emission mark, the status and the deletion of the stored row. EncenaMdfe reads the CTE
 * row and its CTE_ITEM lines through the application module and writes the staging rows inside one
 * operation on the fiscal context, tied together by a fresh ID_CTE. The other three writers each
 * run one operation on the main database. Failures come back as a Gravacao with a message, and
 * standard exceptions are caught at each writer's edge. In the main database the CTE table is
 * always narrowed to model 58, so a code of another model is treated as not found.
 */
#include "MdfeLista.h"

#include "PlacaVeiculo.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/db/Query.h>

namespace vk::mdfe {

using vk::Decimal;
using vk::cte::CteEncenado;

namespace {

// The one message for whatever std::exception ends a write; the exception's own text is dropped,
// so the caller cannot tell a lost connection from a rejected statement.
const QString kNaoGravada = QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente.");
constexpr int kModelo = 58;
// The traction vehicle's line number (the entry numbers trailers after the documents).
constexpr int kTracao = 99999;

QString txt(const QVariantMap& l, const char* coluna) { return vk::db::Field::textOf(l.value(QLatin1String(coluna))).trimmed(); }
// A null, absent or non-numeric value gives 0. Where null must be told from a stored 0, use
// inteiroOuVazio instead.
int inteiro(const QVariantMap& l, const char* coluna) { return l.value(QLatin1String(coluna)).toInt(); }
Decimal dec(const QVariantMap& l, const char* coluna) { return vk::decimalOf(l.value(QLatin1String(coluna))).value_or(Decimal()); }
// Keeps only ASCII 0 to 9, so "12.345-6" becomes "123456". Text with no digit gives an empty
// string, not an error.
QString digitos(const QString& s)
{
    QString d;
    d.reserve(s.size());
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
    return d;
}
QString num(const Decimal& d) { return d.toShortString(); }
// A null column gives an invalid QDate, which dataMDA then turns into empty text, so a missing
// date does not reach the staging as a made-up one.
QDate data(const QVariantMap& l, const char* coluna)
{
    const QVariant v = l.value(QLatin1String(coluna));
    return v.isNull() ? QDate() : v.toDate();
}
// Month first: 5 March 2024 becomes "03/05/2024". Day and month must not be swapped here, since
// days up to 12 would still look like valid dates.
QString dataMDA(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString(); }
// An integer column as the staging takes it: empty (left out) when the row has none.
QString inteiroOuVazio(const QVariantMap& l, const char* coluna)
{
    const QVariant v = l.value(QLatin1String(coluna));
    // Only null is left out; a stored 0 still goes as "0".
    return v.isNull() ? QString() : QString::number(v.toInt());
}

// The emitter's settings row in use: the one of the company's CNPJ, else the first.
QVariantMap emitente(TdtmNFE& nfe, const QString& cnpj)
{
    const QList<QVariantMap> rows = nfe.linhas(QStringLiteral("CONFIGNFE"), QStringLiteral("1 = 1"), {}, {}, QStringLiteral("CNPJ_EMI, NOM_EMI, MUN_EMI, UF_EMI"));
    // Stored CNPJs may carry a mask, so they are reduced to digits here instead of being matched
    // in the SQL. The argument must already be digits only: a masked one equals no row and the
    // first row is used. The result is an empty map when the table has no rows.
    for (const QVariantMap& r : rows)
        if (!cnpj.isEmpty() && digitos(txt(r, "CNPJ_EMI")) == cnpj) return r;
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// Runs one statement under the module's own main transaction. Pass the module taken from the
// Operacao, so that the statement belongs to the operation whose commit the caller reports.
void executa(TdtmAplicativo& m, const QString& sql, const QVariantMap& p)
{
    vk::db::Query q(m.mainDb, sql, p, &m.mainTx);
    q.ExecSQL();
}

} // namespace

// Translates a numeric state to the stored status text: 8 closes, 2 to 5 make it active, and
// others, such as 1 or 6, return `atual` unchanged. GravaStatusMdfe passes an empty `atual` so
// that an empty answer means the state has no status of its own.
QString statusDoEstado(int estado, const QString& atual)
{
    if (estado == 8) return kEncerrado;
    if (estado >= 2 && estado <= 5) return kAtivo;
    return atual;
}

// Builds the staging of one manifest and returns the figures that identify it. The main database
// is only read; the writes all go to the fiscal one and count only once op.commit() succeeds. Each
// refusal on the way returns before that commit, which also covers the removal of the earlier
// staging.
CteEncenado EncenaMdfe(const Contexto& ctx, int codigo, const QString& cnpj)
{
    CteEncenado r;
    r.modelo = kModelo;
    try {
        TdtmAplicativo& m = ctx.modAplicativo();
        TdtmNFE& fiscal = ctx.modNfe();
        fiscal.dtmConectBanco(true);
        const QVariantMap c = m.primeiraLinha(QStringLiteral("CTE"), QStringLiteral("NRO_CTE = :c AND MODELO_CTE = 58"), {{QStringLiteral("c"), codigo}});
        if (c.isEmpty()) return CteEncenado(vk::Gravacao::falha(QString::fromUtf8("MDFE %1 não localizado.").arg(codigo)));
        r.numero = inteiro(c, "NRO_NOTA_CTE");
        r.serie = inteiro(c, "SERIE_CTE");
        r.cnpj = cnpj;
        r.dataEmi = data(c, "DATA_EMI");
        r.total = dec(c, "VLR_TOT");
        // Decides who contracts: above 0 the customer is staged below and can refuse the staging;
        // otherwise the emitter takes that place, but only if a vehicle belongs to a third party.
        const int contratante = inteiro(c, "COD_REMET");

        // The writes below go through op.nfe(), not through `fiscal`, so that they share this
        // operation and its commit.
        Operacao op(Contexto::daNfe(fiscal));
        TdtmNFE& nfe = op.nfe();
        // An earlier staging of the same manifest goes first.
        {
            QString onde = QStringLiteral("NCT = :n AND SERIE = :s AND MOD = '58'");
            QVariantMap p{{QStringLiteral("n"), r.numero}, {QStringLiteral("s"), r.serie}};
            // The same number and series can exist under another CNPJ, so a known CNPJ narrows the
            // removal. When it is empty, number, series and model alone select the rows.
            if (!cnpj.isEmpty()) {
                onde += QStringLiteral(" AND CNPJ_CTE = :c");
                p.insert(QStringLiteral("c"), cnpj);
            }
            // The ids are read into a list before anything is deleted, so removing the CTE row
            // first does not lose the key its dependent rows are found by.
            for (const QVariantMap& antigo : nfe.linhas(QStringLiteral("CTE"), onde, p, {}, QStringLiteral("ID_CTE")))
                for (const char* t : {"CTE", "CTE_CAB", "CTE_COMPLEMENTO", "CTE_VALORES", "CTE_ITENS"})
                    nfe.DeleteRegistro(QLatin1String(t), QStringLiteral("ID_CTE = :i"), {{QStringLiteral("i"), antigo.value(QStringLiteral("ID_CTE"))}});
        }
        // A new id at each staging, even for a manifest staged before, so ids held from an earlier
        // run no longer lead to its rows.
        const int id = nfe.BuscaGerador(QStringLiteral("GERA_ID_CTE"));
        const QString ids = QString::number(id);
        const QVariantMap emi = emitente(nfe, cnpj);

        // The list alternates column name and value, all as text; one missing entry would shift
        // the pairs after it. DHEMI joins date and time, so 5 March 2024 with "08:15:30" gives
        // "2024-03-05T08:15:30", and left(19) drops what follows the seconds. CMUNINI is filled
        // from CID_O_C_FRET and CMUNFIM from COD_NAT, the latter only when above 0.
        nfe.INSERTFILE(QStringLiteral("CTE"),
                       {QStringLiteral("ID_CTE"), ids, QStringLiteral("NCT"), QString::number(r.numero), QStringLiteral("SERIE"), QString::number(r.serie),
                        QStringLiteral("CNPJ_CTE"), cnpj, QStringLiteral("DATACTE"), dataMDA(r.dataEmi), QStringLiteral("STATUSCTE"), QStringLiteral("0"),
                        QStringLiteral("TPIMP"), QStringLiteral("0"), QStringLiteral("VERPROC"), QStringLiteral("0"), QStringLiteral("CUF"), QStringLiteral("0"),
                        QStringLiteral("MOD"), QString::number(kModelo),
                        QStringLiteral("DHEMI"), (r.dataEmi.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + txt(c, "HORA_EMI")).left(19),
                        QStringLiteral("TPCTE"), inteiroOuVazio(c, "TIPO_CTE").left(1), QStringLiteral("MODAL"), inteiroOuVazio(c, "MOD_CTE"),
                        QStringLiteral("TPSERV"), inteiroOuVazio(c, "TIPO_SERV"),
                        QStringLiteral("CMUNINI"), digitos(txt(c, "CID_O_C_FRET")).left(9), QStringLiteral("XMUNINI"), txt(c, "CID_INI").left(60),
                        QStringLiteral("UFINI"), txt(c, "UF_INI").left(2),
                        QStringLiteral("CMUNFIM"), inteiro(c, "COD_NAT") > 0 ? QString::number(inteiro(c, "COD_NAT")) : QString(),
                        QStringLiteral("XMUNFIM"), txt(c, "CID_FIM").left(60), QStringLiteral("UFFIM"), txt(c, "UF_FIM").left(2),
                        QStringLiteral("XDETRETIRA"), txt(c, "LOC_RETIRA").left(160), QStringLiteral("TOMA"), inteiroOuVazio(c, "TOMADOR")});
        // The CEPs and route states ride on the CT-e's complement columns.
        nfe.INSERTFILE(QStringLiteral("CTE_COMPLEMENTO"),
                       {QStringLiteral("ID_CTE"), ids, QStringLiteral("XCARACAD"), txt(c, "CARAC_ADC").left(15), QStringLiteral("XCARACSER"),
                        txt(c, "CARAC_SERV").left(30), QStringLiteral("XEMI"), txt(c, "NOME_FUNC").left(20), QStringLiteral("ORIGCALC"),
                        txt(c, "CID_O_C_FRET").left(40), QStringLiteral("DESTCALC"), txt(c, "CID_D_C_FRET").left(40), QStringLiteral("PRODPRED"),
                        txt(c, "PROD_PREDOM").left(60), QStringLiteral("XOUTCAT"), txt(c, "OUTR_CARACT").left(30), QStringLiteral("DPREV"),
                        dataMDA(data(c, "DATA_PREV")), QStringLiteral("XOBS"), vk::db::Field::textOf(c.value(QStringLiteral("OBS_FRETE"))),
                        QStringLiteral("XOBSFISCO"), vk::db::Field::textOf(c.value(QStringLiteral("OBS_ICMS")))});

        // The cargo totals: each only when it carries something.
        const auto valor = [&](const char* nome, const Decimal& n, int i) {
            vk::cte::GravaValor(nfe, id, QStringLiteral("TOTAIS"), QLatin1String(nome), QString(), n, i);
        };
        valor("qCarga", dec(c, "VLR_PESO_VOL"), 0);
        valor("vCarga", dec(c, "VLR_TOT"), 0);
        // Whole figures travel in the last argument with an empty decimal, the reverse of the two
        // amounts above. For a manifest VLR_FRE, COD_EXPED and COD_RECEB feed cUnid, qNfe and
        // qcte, whatever their names suggest.
        valor("cUnid", {}, int(dec(c, "VLR_FRE").toInt64()));
        valor("qNfe", {}, inteiro(c, "COD_EXPED"));
        valor("qcte", {}, inteiro(c, "COD_RECEB"));

        // The contracting party: a missing or inactive customer stops the staging.
        if (contratante > 0) {
            const QString erro = vk::cte::GravaCabCliente(nfe, ctx.modReceber(), id, contratante, QStringLiteral("CONTRATANT"));
            if (!erro.isEmpty()) return CteEncenado(vk::Gravacao::falha(erro));
        }
        // The driver, in the emitter's town.
        if (inteiro(c, "COD_MOTORISTA") > 0) {
            const QVariantMap mec = m.primeiraLinha(QStringLiteral("MECANICO"), QStringLiteral("COD_MEC = :c"),
                                                    {{QStringLiteral("c"), inteiro(c, "COD_MOTORISTA")}}, QStringLiteral("NOM_MEC, CPF_FUN"));
            // The lookup brings only the driver's name and CPF, so town and state are taken from
            // the emitter's settings row and the country is fixed.
            nfe.INSERTFILE(QStringLiteral("CTE_CAB"), {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), QStringLiteral("MOTORISTA"),
                                                       QStringLiteral("CPF"), digitos(txt(mec, "CPF_FUN")).left(11), QStringLiteral("TIPO"), QStringLiteral("F"),
                                                       QStringLiteral("XNOME"), txt(mec, "NOM_MEC").left(60), QStringLiteral("CMUN"), QStringLiteral("0"),
                                                       QStringLiteral("XMUN"), txt(emi, "MUN_EMI").left(60), QStringLiteral("UF"), txt(emi, "UF_EMI").left(2),
                                                       QStringLiteral("CPAIS"), QStringLiteral("1058"), QStringLiteral("XPAIS"), QStringLiteral("BRASIL")});
        }

        // The lines, in their order.
        for (const QVariantMap& i : m.linhas(QStringLiteral("CTE_ITEM"), QStringLiteral("NRO_CTE = :c"), {{QStringLiteral("c"), codigo}},
                                             QStringLiteral("NRO_ITEM, ROTULO_ITEM"))) {
            // Trimmed and upper-cased so that the stored spelling does not matter. A line whose
            // label is none of the three handled below is passed over without an error.
            const QString rot = txt(i, "ROTULO_ITEM").toUpper();
            const int nroItem = inteiro(i, "NRO_ITEM");
            const QString item = QString::number(nroItem);
            if (rot == QLatin1String("NOTA")) {
                // Only NF-e and CT-e are carried by a manifest.
                const int mod = inteiro(i, "MOD_NOTA");
                // A skipped line leaves its number unused, since the staged lines keep the
                // NRO_ITEM of the entry and are not renumbered.
                if (mod != 55 && mod != 57) continue;
                nfe.INSERTFILE(QStringLiteral("CTE_ITENS"), {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), QStringLiteral("NOTAS"),
                                                             QStringLiteral("NRO_ITEM"), item, QStringLiteral("MOD"), QString::number(mod),
                                                             QStringLiteral("CHAVE"), txt(i, "CHAVE_NFE").left(44)});
            } else if (rot == QLatin1String("VEICULO")) {
                // The line number alone tells the traction unit from a trailer: 99999 is staged as
                // VEITRAK, while a number such as 4 is staged as VEICULO.
                const bool tracao = nroItem == kTracao;
                const int vei = inteiro(i, "COD_VEICULO");
                const QVariantMap v = m.primeiraLinha(QStringLiteral("VEICULOS"), QStringLiteral("COD_VEI = :v"), {{QStringLiteral("v"), vei}});
                QStringList pares{QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), tracao ? QStringLiteral("VEITRAK") : QStringLiteral("VEICULO"),
                                  QStringLiteral("NRO_ITEM"), item, QStringLiteral("CINT"), QString::number(vei)};
                // Without a vehicle record the line is still staged, with its code alone: there is
                // no plate to check and no owner to add.
                if (!v.isEmpty()) {
                    // One bad plate stops the whole manifest, not just this line. The message
                    // names the vehicle and the plate as registered, so the user can find the
                    // record.
                    if (!vk::cte::placaValida(txt(v, "PLA_VEI")))
                        return CteEncenado(vk::Gravacao::falha(
                            QString::fromUtf8("A placa do veículo %1 (%2) não tem sete letras e números: corrija-a no cadastro de veículos.")
                                .arg(vei)
                                .arg(txt(v, "PLA_VEI"))));
                    // Extends the pairs begun above, so the insert below serves both cases. The
                    // type columns go through inteiro and therefore as "0" when null, unlike those
                    // of the header row.
                    pares << QStringLiteral("RENAVAM") << txt(v, "RENAVAN").left(15) << QStringLiteral("PLACA") << vk::cte::placaLimpa(txt(v, "PLA_VEI"))
                          << QStringLiteral("TARA") << num(dec(v, "TARA")) << QStringLiteral("CAPKG") << num(dec(v, "CAP_KG")) << QStringLiteral("CAPM3")
                          << num(dec(v, "CAP_M3")) << QStringLiteral("TPPROP") << txt(v, "TP_PRO_TER").left(1) << QStringLiteral("TPVEIC")
                          << QString::number(inteiro(v, "TP_VEIC")) << QStringLiteral("TPROD") << QString::number(inteiro(v, "TP_RODA"))
                          << QStringLiteral("TPCAR") << QString::number(inteiro(v, "TP_CARROC")) << QStringLiteral("UF") << txt(v, "UF_VEI").left(2);
                }
                nfe.INSERTFILE(QStringLiteral("CTE_ITENS"), pares);
                // A vehicle of another owner: the owner's row ("VEIT" for the traction unit), and,
                // with no contracting party on the manifest, the emitter contracting after it.
                if (!v.isEmpty() && txt(v, "TP_PRO_TER").toUpper() == QLatin1String("T")) {
                    const QString doc = digitos(txt(v, "CPF_CNPJ"));
                    // A CPF has 11 digits and a CNPJ 14, so the length picks the column and the
                    // person type: "123.456.789-09" leaves 11 digits and goes as CPF with type F.
                    // An empty document also falls on the CPF side.
                    const bool pessoa = doc.size() < 12;
                    // The owner's row reuses columns: CEP carries the RNTRC and CPAIS the TP_PROP
                    // value, so neither may be read as an address here. The label ties the row to
                    // its vehicle, for example "VEIT12" for traction vehicle 12, and the cut at 10
                    // leaves room for six digits of the code.
                    nfe.INSERTFILE(QStringLiteral("CTE_CAB"),
                                   {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"),
                                    ((tracao ? QStringLiteral("VEIT") : QStringLiteral("VEIC")) + QString::number(vei)).left(10),
                                    pessoa ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), pessoa ? doc.left(11) : doc.left(14),
                                    QStringLiteral("TIPO"), pessoa ? QStringLiteral("F") : QStringLiteral("J"), QStringLiteral("IE"), txt(v, "IE_PROP").left(14),
                                    QStringLiteral("XNOME"), txt(v, "NOME_PROP").left(60), QStringLiteral("UF"), txt(v, "UF_PROP").left(2),
                                    QStringLiteral("CEP"), txt(v, "RNTRC").left(10), QStringLiteral("CPAIS"), QString::number(inteiro(v, "TP_PROP"))});
                    // The emitter's town goes with it: the engine gives every party row its town's code.
                    if (contratante <= 0)
                        nfe.INSERTFILE(QStringLiteral("CTE_CAB"),
                                       {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), QStringLiteral("CONTRATANT"), QStringLiteral("CNPJ"),
                                        digitos(txt(emi, "CNPJ_EMI")).left(14), QStringLiteral("TIPO"), QStringLiteral("J"), QStringLiteral("XNOME"),
                                        txt(emi, "NOM_EMI").left(60), QStringLiteral("XMUN"), txt(emi, "MUN_EMI").left(60), QStringLiteral("UF"),
                                        txt(emi, "UF_EMI").left(2)});
                }
            } else if (rot == QLatin1String("SEGURO")) {
                // A line the entry left empty (no earlier insurance to propose) is no insurance.
                const QString nome = txt(i, "NOME_SEG"), apolice = txt(i, "NRO_APOL"), averbacao = txt(i, "CHAVE_NFE");
                // Any one of the four is enough to keep the line. CPFCNPJ_RESP and TIPO_MEDIDA are
                // not looked at, so a line with only those filled is skipped.
                if (inteiro(i, "RESP_SEG") <= 0 && nome.isEmpty() && apolice.isEmpty() && averbacao.isEmpty()) continue;
                // Here too columns are reused: the digits of TIPO_MEDIDA travel in RENAVAM, and
                // CHAVE holds the endorsement text, cut to 44 characters, not a document key.
                nfe.INSERTFILE(QStringLiteral("CTE_ITENS"),
                               {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), QStringLiteral("SEGURO"), QStringLiteral("NRO_ITEM"), item,
                                QStringLiteral("RESPSEG"), QString::number(inteiro(i, "RESP_SEG")), QStringLiteral("XSEG"), nome.left(30),
                                QStringLiteral("NAPOL"), apolice.left(20), QStringLiteral("NDOC"), digitos(txt(i, "CPFCNPJ_RESP")).left(20),
                                QStringLiteral("RENAVAM"), digitos(txt(i, "TIPO_MEDIDA")).left(15), QStringLiteral("CHAVE"), averbacao.left(44)});
            }
        }
        const vk::Gravacao g = op.commit();
        if (!g) return CteEncenado(g);
        // Set only after the commit, so a caller does not receive the id of rows that were not
        // stored.
        r.id = id;
        return r;
    } catch (const std::exception&) {
        return CteEncenado(vk::Gravacao::falha(kNaoGravada));
    }
}

// Records in the main database that the manifest was emitted, with its key and the status its
// state leads to. The old mark is read and the new one written in the same operation.
vk::Gravacao MarcaMdfeEmitido(const Contexto& ctx, int codigo, const QString& chave, int estado)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& a = op.aplicativo();
        const QVariantMap chaveDoc{{QStringLiteral("c"), codigo}};
        const QVariantMap l = a.primeiraLinha(QStringLiteral("CTE"), QStringLiteral("NRO_CTE = :c AND MODELO_CTE = 58"), chaveDoc,
                                              QStringLiteral("CTE_IMP, STATUS"));
        if (l.isEmpty()) return vk::Gravacao::falha(QString::fromUtf8("MDFE %1 não localizado.").arg(codigo));
        // A manifest already marked keeps its status (a closed one printed again stays closed).
        const QString status = txt(l, "CTE_IMP") == QLatin1String("T") ? txt(l, "STATUS") : statusDoEstado(estado, txt(l, "STATUS"));
        // The key is replaced at each call, even when the status stays. For example, state 3 makes
        // an unmarked manifest active, but one already marked 'T' and closed remains closed.
        executa(a, QStringLiteral("UPDATE CTE SET CTE_IMP = 'T', CHAVE_CTE = :k, STATUS = :s WHERE NRO_CTE = :c AND MODELO_CTE = 58"),
                {{QStringLiteral("k"), chave.left(60)}, {QStringLiteral("s"), status.left(15)}, {QStringLiteral("c"), codigo}});
        return op.commit();
    } catch (const std::exception&) {
        return vk::Gravacao::falha(kNaoGravada);
    }
}

vk::Gravacao GravaStatusMdfe(const Contexto& ctx, int codigo, int estado)
{
    // A state without a status of its own ends here with a default result, before any operation is
    // opened, so the stored status is left alone.
    if (statusDoEstado(estado, QString()).isEmpty()) return {};
    try {
        Operacao op(ctx);
        TdtmAplicativo& a = op.aplicativo();
        // Unlike MarcaMdfeEmitido, this does not look at the emission mark or the status already
        // stored: state 3 writes the active status over whatever is there.
        executa(a, QStringLiteral("UPDATE CTE SET STATUS = :s WHERE NRO_CTE = :c AND MODELO_CTE = 58"),
                {{QStringLiteral("s"), statusDoEstado(estado, QString())}, {QStringLiteral("c"), codigo}});
        return op.commit();
    } catch (const std::exception&) {
        return vk::Gravacao::falha(kNaoGravada);
    }
}

// Removes a manifest and its lines in one operation and, when asked, hands its number back for
// reuse.
vk::Gravacao EliminaMdfe(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codigo, bool devolveNumero)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& m = op.aplicativo();
        const QVariantMap chave{{QStringLiteral("n"), codigo}};
        // The row under its lock: a second workstation deleting it waits and then finds nothing.
        executa(m, QStringLiteral("UPDATE CTE SET NRO_CTE = NRO_CTE WHERE NRO_CTE = :n AND MODELO_CTE = 58"), chave);
        // Read before the deletes, because the number, series and company needed to give the
        // number back disappear with the row.
        const QVariantMap mdfe = m.primeiraLinha(QStringLiteral("CTE"), QStringLiteral("NRO_CTE = :n AND MODELO_CTE = 58"), chave,
                                                 QStringLiteral("NRO_NOTA_CTE, SERIE_CTE, COD_EMP"));
        if (mdfe.isEmpty()) return vk::Gravacao::falha(QString::fromUtf8("MDFE %1 não localizado.").arg(codigo));
        // CTE_ITEM is filtered by code only, not by model. The check above has to come first: it
        // ensures the code is a model 58 manifest before any line is removed.
        executa(m, QStringLiteral("DELETE FROM CTE_ITEM WHERE NRO_CTE = :n"), chave);
        executa(m, QStringLiteral("DELETE FROM CTE WHERE NRO_CTE = :n AND MODELO_CTE = 58"), chave);
        // Called before the commit, with the values read earlier. The caller decides through
        // `devolveNumero`; without it the number is not handed back.
        if (devolveNumero)
            funcoes.Repor_Numero_NF(QStringLiteral("MDFE"), inteiro(mdfe, "NRO_NOTA_CTE"), inteiro(mdfe, "COD_EMP"), inteiro(mdfe, "SERIE_CTE"));
        return op.commit();
    } catch (const std::exception&) {
        return vk::Gravacao::falha(kNaoGravada);
    }
}

} // namespace vk::mdfe
