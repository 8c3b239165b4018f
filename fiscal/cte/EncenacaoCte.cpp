/*
 * Prepares a transport document for sending by copying it from the application's tables to the
 * fiscal staging tables. NumeraCte draws the fiscal number if there is none yet; EncenaCte then
 * writes header, complement, values, parties and lines under one new ID_CTE, in a single unit of
 * work; RegistraCte puts the staged document in the list that the emitter walks; MarcaCteEmitido
 * records the key on the application's document. Failures come back as vk::Gravacao results with a
 * message for the user, and a staging that stops half-way returns before its commit.
 */
#include "EncenacaoCte.h"

#include "PlacaVeiculo.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/NumerosTomados.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

#include <QDir>
#include <QFileInfo>

namespace vk::cte {

using vk::Decimal;

namespace {

// The one message for any exception caught while numbering, staging or marking; the exception's
// own text is not passed on.
const QString kNaoGravada = QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente.");

QString txt(const QVariantMap& l, const char* coluna) { return vk::db::Field::textOf(l.value(QLatin1String(coluna))).trimmed(); }
// A null or missing column reads as 0, so a test such as "> 0" also covers a code that was never
// filled in.
int inteiro(const QVariantMap& l, const char* coluna) { return l.value(QLatin1String(coluna)).toInt(); }
// A value that can't be read as a decimal becomes zero, which GravaValor then leaves out unless a
// text or whole number goes with it.
Decimal dec(const QVariantMap& l, const char* coluna) { return vk::decimalOf(l.value(QLatin1String(coluna))).value_or(Decimal()); }
// Keeps the ASCII digits only: "12.345-6" gives "123456". Used wherever a number may have been
// typed with its marks.
QString digitos(const QString& s)
{
    QString d;
    d.reserve(s.size());
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
    return d;
}
// Numbers as the staging takes them: "." and no trailing zeros.
QString num(const Decimal& d) { return d.toShortString(); }
// The staging takes dates as month/day/year text; an invalid date becomes empty text.
QString dataMDA(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString(); }
QDate data(const QVariantMap& l, const char* coluna)
{
    const QVariant v = l.value(QLatin1String(coluna));
    return v.isNull() ? QDate() : v.toDate();
}

// The party's role in the user's words, for the messages.
QString papel(const QString& rotulo)
{
    // Takes the same labels that are stored in ROTULO_CAB. A label not listed comes back in lower
    // case, so the message still names something.
    const QString r = rotulo.toUpper();
    if (r == QLatin1String("REMET")) return QStringLiteral("remetente");
    if (r == QLatin1String("DESTI")) return QString::fromUtf8("destinatário");
    if (r == QLatin1String("EXPED")) return QStringLiteral("expedidor");
    if (r == QLatin1String("RECEB")) return QStringLiteral("recebedor");
    if (r == QLatin1String("CONTRATANT")) return QStringLiteral("contratante");
    return rotulo.toLower();
}

// The emitter's settings row of a CNPJ (the first row without one).
QVariantMap emitente(TdtmNFE& nfe, const QString& cnpj)
{
    // The rows are compared here and not in SQL because CNPJ_EMI may be stored with its marks. The
    // cnpj passed in must already be digits only, or no row matches.
    const QList<QVariantMap> rows = nfe.linhas(QStringLiteral("CONFIGNFE"), QStringLiteral("1 = 1"), {}, {}, QStringLiteral("CNPJ_EMI, MUN_EMI, UF_EMI"));
    for (const QVariantMap& r : rows)
        if (!cnpj.isEmpty() && digitos(txt(r, "CNPJ_EMI")) == cnpj) return r;
    // Also reached when a CNPJ was given but no row has it. With no settings at all the result is
    // an empty map.
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

} // namespace

// Writes one named value of the document to CTE_VALORES, which has a column each for decimal,
// whole number and text. The name and the group tell the reader which of the three matters.
void GravaValor(TdtmNFE& nfe, int idCte, const QString& grupo, const QString& nome, const QString& texto, const Decimal& numero, int inteiro)
{
    // A row is written only if the decimal is above zero, the whole number is above zero or there
    // is a text. A negative amount on its own is therefore not stored, while a zero with a text
    // is.
    if (!(numero > Decimal() || inteiro > 0 || !texto.isEmpty())) return;
    nfe.INSERTFILE(QStringLiteral("CTE_VALORES"), {QStringLiteral("ID_CTE"), QString::number(idCte), QStringLiteral("ROTULO_CAB"), grupo.left(10),
                                                   QStringLiteral("CAMPO_VLR"), nome.left(20), QStringLiteral("VLR_FLT"), num(numero),
                                                   QStringLiteral("VLR_INT"), QString::number(inteiro), QStringLiteral("VLR_STR"), texto.left(40)});
}

// Copies one customer into CTE_CAB under its role. An empty result means the row was written;
// otherwise the text is the message for the user, nothing was inserted, and the caller must stop
// before its commit.
QString GravaCabCliente(TdtmNFE& nfe, TdtmReceber& receber, int idCte, int codigo, const QString& rotulo)
{
    // An inactive customer is treated like a missing one, which is why the message names both
    // cases.
    const QVariantMap c = receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"), {{QStringLiteral("c"), codigo}});
    if (c.isEmpty())
        return QStringLiteral("Cliente %1 (%2) não localizado ou inativo: o documento não foi enviado.").arg(codigo).arg(papel(rotulo));
    const QString tipo = txt(c, "TIPOCLI").toUpper();
    const bool juridica = tipo == QLatin1String("J");
    // Types "J" and "A" carry their stored registration and all others go as ISENTO. Type "A" is
    // still a person below: it gets a CPF and type "F".
    QString ie = juridica || tipo == QLatin1String("A") ? txt(c, "IE") : QStringLiteral("ISENTO");
    // The column holds 14 characters: a registration typed with its marks goes as its digits.
    if (ie.size() > 14) ie = digitos(ie).left(14);
    const QString email1 = txt(c, "EMAIL"), email2 = txt(c, "EMAIL2");
    // The ";" goes in only when both addresses exist; otherwise the plain sum gives the one that
    // is filled, or nothing.
    const QString email = !email1.isEmpty() && !email2.isEmpty() ? email1 + QLatin1Char(';') + email2 : email1 + email2;
    const int pais = inteiro(c, "COD_PAIS");
    // The values are cut to fixed lengths first. Exactly one of CNPJ and CPF can be filled,
    // according to the type. A country other than 1058 gets a leading zero and is cut to five
    // characters: 1600 goes as "01600".
    nfe.INSERTFILE(QStringLiteral("CTE_CAB"),
                   {QStringLiteral("ID_CTE"), QString::number(idCte), QStringLiteral("ROTULO_CAB"), rotulo.left(10),
                    QStringLiteral("CNPJ"), juridica ? digitos(txt(c, "CNPJ")).left(14) : QString(),
                    QStringLiteral("CPF"), juridica ? QString() : digitos(txt(c, "CPF")).left(11),
                    QStringLiteral("TIPO"), juridica ? QStringLiteral("J") : QStringLiteral("F"),
                    QStringLiteral("IE"), ie,
                    QStringLiteral("EMAIL"), email.left(150),
                    QStringLiteral("XNOME"), txt(c, "NOME").left(60),
                    QStringLiteral("XFANT"), txt(c, "FANTASIA").left(60),
                    QStringLiteral("FONE"), txt(c, "FONE1").left(20),
                    QStringLiteral("XLGR"), txt(c, "ENDERECO").left(250),
                    QStringLiteral("NRO"), QStringLiteral("."),
                    QStringLiteral("XBAIRRO"), txt(c, "BAIRRO").left(60),
                    QStringLiteral("CMUN"), QStringLiteral("0"),
                    QStringLiteral("XMUN"), txt(c, "CIDADE").left(60),
                    QStringLiteral("UF"), txt(c, "UF").left(2),
                    QStringLiteral("CEP"), txt(c, "CEP").left(10),
                    QStringLiteral("CPAIS"), pais == 1058 ? QStringLiteral("1058") : (QStringLiteral("0") + QString::number(pais)).left(5),
                    QStringLiteral("XPAIS"), pais == 1058 ? QStringLiteral("BRASIL") : txt(c, "NOME_PAIS").left(60)});
    return {};
}

// True only for an existing PDF file that lies under one of the given folders, at any depth. An
// empty folder list gives false.
bool pdfDentroDasPastas(const QString& arquivo, const QStringList& pastas)
{
    const QFileInfo f(arquivo);
    if (arquivo.trimmed().isEmpty() || !f.exists() || !f.isFile() || f.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return false;
    // The canonical path has links and ".." resolved, so the comparison is made on where the file
    // really is and not on how the path was written.
    const QString real = f.canonicalFilePath();
    for (const QString& p : pastas) {
        if (p.trimmed().isEmpty()) continue;
        // Empty when the folder does not exist; such a folder is skipped, because QDir of an empty
        // path would stand for the current directory.
        const QString pasta = QFileInfo(p).canonicalFilePath();
        // The "/" after the folder keeps a neighbour with a longer name out: /dados/pdf2/a.pdf
        // does not lie in /dados/pdf.
        if (!pasta.isEmpty() && real.startsWith(QDir(pasta).absolutePath() + QLatin1Char('/'))) return true;
    }
    return false;
}

// Returns the document's fiscal number, drawing one only when it has none. The draw is committed
// apart from the update of the document, so each way out after it has to either keep the number or
// hand it back.
NumeroCte NumeraCte(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codigo, int modelo)
{
    NumeroCte r;
    const QString tipo = modelo == 58 ? QStringLiteral("MDFE") : QStringLiteral("CTE");
    const QVariantMap doc{{QStringLiteral("c"), codigo}, {QStringLiteral("m"), modelo}};
    int numero = 0;
    int empresa = 0, serie = 0;
    bool novo = false;
    // Gives back the number drawn by this call. It does nothing before the draw or when the draw
    // gave no number, so the failure paths can call it without checking how far the work got.
    const auto devolve = [&] {
        if (!novo || numero <= 0) return;
        vk::numeros::devolve(funcoes, tipo, numero, empresa, serie);
    };
    try {
        TdtmAplicativo& m = ctx.modAplicativo();
        const QVariantMap cte = m.primeiraLinha(QStringLiteral("CTE"), QStringLiteral("NRO_CTE = :c AND MODELO_CTE = :m"), doc,
                                                QStringLiteral("NRO_NOTA_CTE, SERIE_CTE, COD_EMP"));
        if (cte.isEmpty()) return NumeroCte(vk::Gravacao::falha(QStringLiteral("%1 %2 não localizado.").arg(tipo).arg(codigo)));
        r.numero = inteiro(cte, "NRO_NOTA_CTE");
        // Already numbered: the stored number is returned and novo stays false, so a repeated call
        // draws nothing.
        if (r.numero > 0) return r;
        empresa = inteiro(cte, "COD_EMP");
        serie = inteiro(cte, "SERIE_CTE");
        // The number store's own short transaction: two workstations never take the same number.
        numero = funcoes.Load_Numero_NF(tipo, QStringLiteral("S"), empresa, serie);
        // Set only after the draw has returned; if the draw throws, there is nothing to hand back.
        novo = true;
        if (numero <= 0) return NumeroCte(vk::Gravacao::falha(QString::fromUtf8("Número do %1 não obtido.").arg(tipo)));
        Operacao op(ctx);
        TdtmAplicativo& a = op.aplicativo();
        // The condition on NRO_NOTA_CTE makes the update decide the race: if another workstation
        // has stored a number since the read above, no row matches and that number is not
        // overwritten.
        vk::db::Query u(a.mainDb, QStringLiteral("UPDATE CTE SET CTE_IMP = 'F', NRO_NOTA_CTE = :n WHERE NRO_CTE = :c AND MODELO_CTE = :m AND "
                                                 "COALESCE(NRO_NOTA_CTE, 0) = 0"),
                        {{QStringLiteral("n"), numero}, {QStringLiteral("c"), codigo}, {QStringLiteral("m"), modelo}}, &a.mainTx);
        u.ExecSQL();
        // Tells the two outcomes apart: a row changed means this number is now the document's,
        // none means it was not stored.
        const bool gravou = u.RowsAffected() > 0;
        // The document holds the number drawn for it in the same unit of work.
        if (gravou) vk::numeros::retem(a, funcoes, tipo, numero, empresa, serie);
        const vk::Gravacao g = op.commit();
        if (!g) {
            // The commit failed, so the document did not keep the number and it goes back to the
            // store.
            devolve();
            return NumeroCte(g);
        }
        if (!gravou) {
            // Another workstation numbered it meanwhile: that number stands.
            devolve();
            // Read again from the table, because the copy read at the start still shows no number.
            r.numero = inteiro(m.primeiraLinha(QStringLiteral("CTE"), QStringLiteral("NRO_CTE = :c AND MODELO_CTE = :m"), doc,
                                               QStringLiteral("NRO_NOTA_CTE")),
                               "NRO_NOTA_CTE");
            return r;
        }
        r.numero = numero;
        // Tells the caller that the number was drawn in this call and was not there before.
        r.novo = true;
        return r;
    } catch (const std::exception&) {
        devolve();
        return NumeroCte(vk::Gravacao::falha(kNaoGravada));
    }
}

// Builds the whole staging of one document. The sources are read from the application and
// receivables modules, and everything written goes through nfe, inside op. The fiscal number is
// taken as it stands in NRO_NOTA_CTE, so a document without one has to pass through NumeraCte
// first.
CteEncenado EncenaCte(const Contexto& ctx, int codigo, const QString& cnpj)
{
    CteEncenado r;
    try {
        TdtmAplicativo& m = ctx.modAplicativo();
        TdtmReceber& rec = ctx.modReceber();
        TdtmNFE& fiscal = ctx.modNfe();
        fiscal.dtmConectBanco(true);
        const QVariantMap c = m.primeiraLinha(QStringLiteral("CTE"), QStringLiteral("NRO_CTE = :c"), {{QStringLiteral("c"), codigo}});
        if (c.isEmpty()) return CteEncenado(vk::Gravacao::falha(QStringLiteral("CTE %1 não localizado.").arg(codigo)));
        r.numero = inteiro(c, "NRO_NOTA_CTE");
        r.serie = inteiro(c, "SERIE_CTE");
        // A document without a model is staged as a CT-e, 57.
        r.modelo = inteiro(c, "MODELO_CTE") > 0 ? inteiro(c, "MODELO_CTE") : 57;
        r.cnpj = cnpj;
        r.dataEmi = data(c, "DATA_EMI");
        r.total = dec(c, "VLR_TOT");
        // The receivables are searched with the document's code as text, while the other lookups
        // bind it as a number.
        const QString cod = QString::number(codigo);
        const QString nat = txt(m.primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("COD_NAT = :n"), {{QStringLiteral("n"), inteiro(c, "COD_NAT")}},
                                                QStringLiteral("NOM_NAT")),
                                "NOM_NAT");

        // The unit of work is opened on the fiscal module's connection. From here on CTE read
        // through m is the application's document, and CTE written through nfe is the staging
        // table of the same name.
        Operacao op(Contexto::daNfe(fiscal));
        TdtmNFE& nfe = op.nfe();
        // An earlier staging of the same document goes first.
        {
            // Without this step a document sent a second time would be staged twice under two ids.
            // The rows are found by number, series and model, since the id of the earlier staging
            // is not known here.
            QString onde = QStringLiteral("NCT = :n AND SERIE = :s AND MOD = :m");
            QVariantMap p{{QStringLiteral("n"), r.numero}, {QStringLiteral("s"), r.serie}, {QStringLiteral("m"), QString::number(r.modelo)}};
            // The emitter narrows the search when it is known, because two emitters can each have
            // the same number and series.
            if (!cnpj.isEmpty()) {
                onde += QStringLiteral(" AND CNPJ_CTE = :c");
                p.insert(QStringLiteral("c"), cnpj);
            }
            // Each id found is removed from all five staging tables, the same ones this function
            // fills. The deletes belong to op, as the inserts do.
            for (const QVariantMap& antigo : nfe.linhas(QStringLiteral("CTE"), onde, p, {}, QStringLiteral("ID_CTE")))
                for (const char* t : {"CTE", "CTE_CAB", "CTE_COMPLEMENTO", "CTE_VALORES", "CTE_ITENS"})
                    nfe.DeleteRegistro(QLatin1String(t), QStringLiteral("ID_CTE = :i"), {{QStringLiteral("i"), antigo.value(QStringLiteral("ID_CTE"))}});
        }
        // Each staging takes a new id, even for a document staged before. All rows below carry it,
        // and RegistraCte passes it on to the list.
        const int id = nfe.BuscaGerador(QStringLiteral("GERA_ID_CTE"));
        const QString ids = QString::number(id);
        const QString email = txt(c, "EMAIL_CTE");
        // The header row. The e-mail text is spread over two columns of 100 characters, so 130
        // characters go as 100 and 30. DHEMI is date, "T" and time cut to 19 characters, which
        // ends it at the seconds. RETIRA is inverted on the way: "T" goes as "0" and anything else
        // as "1".
        nfe.INSERTFILE(QStringLiteral("CTE"),
                       {QStringLiteral("ID_CTE"), ids, QStringLiteral("NCT"), QString::number(r.numero), QStringLiteral("SERIE"), QString::number(r.serie),
                        QStringLiteral("CNPJ_CTE"), cnpj, QStringLiteral("DATACTE"), dataMDA(r.dataEmi), QStringLiteral("STATUSCTE"), QStringLiteral("0"),
                        QStringLiteral("EMAIL_1"), email.mid(0, 100), QStringLiteral("EMAIL_2"), email.mid(100, 100),
                        QStringLiteral("CFOP"), digitos(txt(c, "CFOP_NAT")).left(4), QStringLiteral("NATOP"), nat.left(60),
                        QStringLiteral("FORPAG"), QString::number(inteiro(c, "FOR_PAG")), QStringLiteral("MOD"), QString::number(r.modelo),
                        QStringLiteral("TPIMP"), QStringLiteral("0"), QStringLiteral("VERPROC"), QStringLiteral("0"), QStringLiteral("CUF"), QStringLiteral("0"),
                        QStringLiteral("REFCTE"), txt(c, "CHAVE_CTE_REF").left(44),
                        QStringLiteral("DHEMI"), (r.dataEmi.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + txt(c, "HORA_EMI")).left(19),
                        QStringLiteral("TPCTE"), QString::number(inteiro(c, "TIPO_CTE")), QStringLiteral("MODAL"), QString::number(inteiro(c, "MOD_CTE")),
                        QStringLiteral("TPSERV"), QString::number(inteiro(c, "TIPO_SERV")),
                        QStringLiteral("CMUNENV"), QStringLiteral("0"), QStringLiteral("XMUNENV"), QStringLiteral("X"), QStringLiteral("UFENV"), QStringLiteral("X"),
                        QStringLiteral("CMUNINI"), QStringLiteral("0"), QStringLiteral("XMUNINI"), txt(c, "CID_INI").left(60), QStringLiteral("UFINI"),
                        txt(c, "UF_INI").left(2), QStringLiteral("CMUNFIM"), QStringLiteral("0"), QStringLiteral("XMUNFIM"), txt(c, "CID_FIM").left(60),
                        QStringLiteral("UFFIM"), txt(c, "UF_FIM").left(2),
                        QStringLiteral("RETIRA"), txt(c, "RETIRA") == QLatin1String("T") ? QStringLiteral("0") : QStringLiteral("1"),
                        QStringLiteral("XDETRETIRA"), txt(c, "LOC_RETIRA").left(160), QStringLiteral("TOMA"), QString::number(inteiro(c, "TOMADOR"))});
        // OBS_FRETE is the one text here that is neither trimmed nor cut, so the remarks go with
        // their full length and line breaks.
        nfe.INSERTFILE(QStringLiteral("CTE_COMPLEMENTO"),
                       {QStringLiteral("ID_CTE"), ids, QStringLiteral("XCARACAD"), txt(c, "CARAC_ADC").left(15), QStringLiteral("XCARACSER"),
                        txt(c, "CARAC_SERV").left(30), QStringLiteral("XEMI"), txt(c, "NOME_FUNC").left(20), QStringLiteral("ORIGCALC"),
                        txt(c, "CID_O_C_FRET").left(40), QStringLiteral("DESTCALC"), txt(c, "CID_D_C_FRET").left(40), QStringLiteral("PRODPRED"),
                        txt(c, "PROD_PREDOM").left(60), QStringLiteral("XOUTCAT"), txt(c, "OUTR_CARACT").left(30), QStringLiteral("DPREV"),
                        dataMDA(data(c, "DATA_PREV")), QStringLiteral("XOBS"), vk::db::Field::textOf(c.value(QStringLiteral("OBS_FRETE")))});

        // Binds the module and the id, so the calls below show only group, name and value.
        // GravaValor's rule still holds: what is zero and has no text is not written.
        const auto valor = [&](const char* grupo, const char* nome, const QString& texto, const Decimal& n, int i) {
            GravaValor(nfe, id, QLatin1String(grupo), QLatin1String(nome), texto, n, i);
        };
        const int cst = inteiro(c, "CST_ICMS");
        valor("TOTAIS", "VCarga", {}, dec(c, "VLR_TOT_MERC"), 0);
        valor("TOTAIS", "VTPREST", {}, dec(c, "VLR_TOT"), 0);
        valor("TOTAIS", "VREC", {}, dec(c, "VLR_A_REC"), 0);
        valor("TOTAIS", "VTOTTRIB", {}, dec(c, "VLR_TRIB"), 0);
        // The text "CST" makes this row exist even when the code is 0. The IMPOSTOS row for the
        // same code has no text, so with 0 it is left out.
        valor("TOTAIS", "CSTICMS", QStringLiteral("CST"), {}, cst);
        // Labels and source columns of the price components. The label is stored as the text, and
        // all eight rows share the name VTPREST-COMP, so the label is what tells them apart.
        const std::pair<const char*, const char*> componentes[] = {{"Valor Frete", "VLR_FRE"},     {"Valor Seguro", "VLR_SEG"},
                                                                   {"Valor Pedagio", "VLR_PEDG"},  {"SEC/CAT", "VLR_SEC_CAT"},
                                                                   {"Valor Despacho", "VLR_DESP"}, {"Valor Outros", "VLR_OUT"},
                                                                   {"Desconto", "VLR_DESC"},       {"Frete/Peso/Vol.", "VLR_PESO_VOL"}};
        // Since each label is a text, a component of zero is written as well.
        for (const auto& [texto, coluna] : componentes) valor("TOTAIS-ADC", "VTPREST-COMP", QLatin1String(texto), dec(c, coluna), 0);
        valor("IMPOSTOS", "CST", {}, {}, cst);
        valor("IMPOSTOS", "VBC", {}, dec(c, "VLR_BC_ICMS"), 0);
        valor("IMPOSTOS", "PICMS", {}, dec(c, "ALIQ_ICMS"), 0);
        valor("IMPOSTOS", "VICMS", {}, dec(c, "VLR_ICMS"), 0);
        valor("IMPOSTOS", "PREDBC", {}, dec(c, "ALIQ_RED_BC"), 0);
        // The three STRET values repeat base, rate and tax from the same columns as VBC, PICMS and
        // VICMS; a change to one group's source has to consider the other.
        valor("IMPOSTOS", "VBCSTRET", {}, dec(c, "VLR_BC_ICMS"), 0);
        valor("IMPOSTOS", "PICMSSTRET", {}, dec(c, "ALIQ_ICMS"), 0);
        valor("IMPOSTOS", "VICMSSTRET", {}, dec(c, "VLR_ICMS"), 0);

        // The parties: a missing or inactive customer stops the staging.
        const std::pair<const char*, const char*> partes[] = {{"COD_REMET", "REMET"}, {"COD_DESTI", "DESTI"}, {"COD_EXPED", "EXPED"}, {"COD_RECEB", "RECEB"}};
        for (const auto& [coluna, rotulo] : partes) {
            // A role with no customer code is simply not part of this document; only a code that
            // leads nowhere is an error.
            if (inteiro(c, coluna) <= 0) continue;
            const QString erro = GravaCabCliente(nfe, rec, id, inteiro(c, coluna), QLatin1String(rotulo));
            // Returns before op.commit(), with the header and values already inserted in the open
            // unit of work.
            if (!erro.isEmpty()) return CteEncenado(vk::Gravacao::falha(erro));
        }
        // The driver, in the emitter's town.
        if (inteiro(c, "COD_MOTORISTA") > 0) {
            const QVariantMap mec = m.primeiraLinha(QStringLiteral("MECANICO"), QStringLiteral("COD_MEC = :c"),
                                                    {{QStringLiteral("c"), inteiro(c, "COD_MOTORISTA")}}, QStringLiteral("NOM_MEC, CPF_FUN"));
            // CTE_CAB wants a town and a state, and only the name and CPF are read for the driver,
            // so the emitter's settings supply them.
            const QVariantMap emi = emitente(nfe, cnpj);
            nfe.INSERTFILE(QStringLiteral("CTE_CAB"), {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), QStringLiteral("MOTORISTA"),
                                                       QStringLiteral("CPF"), digitos(txt(mec, "CPF_FUN")).left(11), QStringLiteral("TIPO"), QStringLiteral("F"),
                                                       QStringLiteral("XNOME"), txt(mec, "NOM_MEC").left(60), QStringLiteral("CMUN"), QStringLiteral("0"),
                                                       QStringLiteral("XMUN"), txt(emi, "MUN_EMI").left(60), QStringLiteral("UF"), txt(emi, "UF_EMI").left(2),
                                                       QStringLiteral("CPAIS"), QStringLiteral("1058"), QStringLiteral("XPAIS"), QStringLiteral("BRASIL")});
        }
        // The open instalments (those received are not billed again).
        for (const QVariantMap& p : rec.linhas(QStringLiteral("CONTASARECEBER"), QStringLiteral("NUMERO_OP = :n AND TIPO_OP = 'CTE'"),
                                               {{QStringLiteral("n"), cod}}, QStringLiteral("NRO_PAR"), QStringLiteral("DATA_VEN, NRO_PAR, VLR_PAR"))) {
            // The instalment number is used twice: in the label, where instalment 2 of document
            // 123 becomes "123 - 2", and as the whole-number value.
            const int par = inteiro(p, "NRO_PAR");
            // For this group the name column holds the due date as text instead of a fixed name,
            // so whoever reads FATURA rows takes the date from CAMPO_VLR.
            GravaValor(nfe, id, QStringLiteral("FATURA"), data(p, "DATA_VEN").toString(QStringLiteral("dd/MM/yyyy")),
                       QString::number(r.numero) + QStringLiteral(" - ") + QString::number(par), dec(p, "VLR_PAR"), par);
        }

        // The lines.
        for (const QVariantMap& i : m.linhas(QStringLiteral("CTE_ITEM"), QStringLiteral("NRO_CTE = :c"), {{QStringLiteral("c"), codigo}},
                                             QStringLiteral("NRO_ITEM, ROTULO_ITEM"))) {
            // The label decides which of the branches below handles the line; a line with another
            // label is passed over without an error.
            const QString rot = txt(i, "ROTULO_ITEM").toUpper();
            // Kept as text because it is also appended to the value names of paper notes, to tie
            // each amount to its note.
            const QString item = QString::number(inteiro(i, "NRO_ITEM"));
            if (rot == QLatin1String("NOTA")) {
                const int mod = inteiro(i, "MOD_NOTA");
                if (mod == 55) {
                    // For an electronic invoice the 44-character key is enough; no number, date or
                    // amounts are staged.
                    nfe.INSERTFILE(QStringLiteral("CTE_ITENS"), {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), QStringLiteral("NOTAS"),
                                                                 QStringLiteral("NRO_ITEM"), item, QStringLiteral("MOD"), QStringLiteral("55"),
                                                                 QStringLiteral("CHAVE"), txt(i, "CHAVE_NFE").left(44)});
                } else if (mod == 1 || mod == 4) {
                    // Models 1 and 4 have no key, so the note is described in full: series,
                    // number, date, CFOP and weight here, and the amounts as separate values
                    // below.
                    nfe.INSERTFILE(QStringLiteral("CTE_ITENS"),
                                   {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), QStringLiteral("NOTAS"), QStringLiteral("NRO_ITEM"), item,
                                    QStringLiteral("MOD"), QString::number(mod), QStringLiteral("SERIE"), QString::number(inteiro(i, "SERIE_NOTA")).left(3),
                                    QStringLiteral("NDOC"), QString::number(inteiro(i, "NRO_NOTA")), QStringLiteral("DEMI"), dataMDA(data(i, "DATA_NOTA")),
                                    QStringLiteral("NCFOP"), digitos(txt(i, "CFOP_NOTA")).left(4), QStringLiteral("NPESO"), num(dec(i, "PESO_NOTA"))});
                    // The amounts go to CTE_VALORES with the item number at the end of the name:
                    // the total of item 3 is "vnf3". Amounts of zero are not written, so a reader
                    // must take a missing name as zero.
                    const std::pair<const char*, const char*> v[] = {{"VBC", "VLR_BC"},     {"vicms", "VLR_ICM"}, {"vbcst", "VLR_BC_ST"},
                                                                     {"vst", "VLR_ICM_ST"}, {"vprod", "VLR_PROD"}, {"vnf", "VLR_TOT"}};
                    for (const auto& [nome, coluna] : v)
                        GravaValor(nfe, id, QStringLiteral("VLR-ITENS"), QLatin1String(nome) + item, {}, dec(i, coluna), 0);
                } else {
                    // Any other model goes as a general document: only its number, its date and,
                    // when above zero, its total.
                    nfe.INSERTFILE(QStringLiteral("CTE_ITENS"), {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), QStringLiteral("NOTAS"),
                                                                 QStringLiteral("NRO_ITEM"), item, QStringLiteral("MOD"), QString::number(mod),
                                                                 QStringLiteral("NDOC"), QString::number(inteiro(i, "NRO_NOTA")),
                                                                 QStringLiteral("DEMI"), dataMDA(data(i, "DATA_NOTA"))});
                    GravaValor(nfe, id, QStringLiteral("VLR-ITENS"), QStringLiteral("vnf") + item, {}, dec(i, "VLR_TOT"), 0);
                }
            } else if (rot == QLatin1String("VEICULO")) {
                const int vei = inteiro(i, "COD_VEICULO");
                const QVariantMap v = m.primeiraLinha(QStringLiteral("VEICULOS"), QStringLiteral("COD_VEI = :v"), {{QStringLiteral("v"), vei}});
                // Names and values alternate in this list, so whatever is added later must come in
                // pairs or each value after it lands under the wrong column.
                QStringList pares{QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), QStringLiteral("VEICULO"), QStringLiteral("CINT"), QString::number(vei)};
                // A vehicle missing from the register is still staged, with its code alone; the
                // plate test applies only to one that was found.
                if (!v.isEmpty()) {
                    // Checked before the vehicle's row is inserted. The message gives the plate as
                    // registered, so the user can find and correct it; the whole staging stops,
                    // not just this line.
                    if (!placaValida(txt(v, "PLA_VEI")))
                        return CteEncenado(vk::Gravacao::falha(
                            QString::fromUtf8("A placa do veículo %1 (%2) não tem sete letras e números: corrija-a no cadastro de veículos.")
                                .arg(vei)
                                .arg(txt(v, "PLA_VEI"))));
                    // The plate goes through placaLimpa, while the test above was made on the text
                    // as registered.
                    pares << QStringLiteral("RENAVAM") << txt(v, "RENAVAN").left(15) << QStringLiteral("PLACA") << placaLimpa(txt(v, "PLA_VEI"))
                          << QStringLiteral("TARA") << num(dec(v, "TARA")) << QStringLiteral("CAPKG") << num(dec(v, "CAP_KG")) << QStringLiteral("CAPM3")
                          << num(dec(v, "CAP_M3")) << QStringLiteral("TPPROP") << txt(v, "TP_PRO_TER").left(1) << QStringLiteral("TPVEIC")
                          << QString::number(inteiro(v, "TP_VEIC")) << QStringLiteral("TPROD") << QString::number(inteiro(v, "TP_RODA"))
                          << QStringLiteral("TPCAR") << QString::number(inteiro(v, "TP_CARROC")) << QStringLiteral("UF") << txt(v, "UF_VEI").left(2);
                }
                nfe.INSERTFILE(QStringLiteral("CTE_ITENS"), pares);
                // A vehicle marked "T" also gets a row for its owner, built from the owner columns
                // of the vehicle's own record and not from the customers.
                if (!v.isEmpty() && txt(v, "TP_PRO_TER").toUpper() == QLatin1String("T")) {
                    const QString doc = digitos(txt(v, "CPF_CNPJ"));
                    // Fewer than 12 digits is taken as a CPF, which has 11; a CNPJ has 14. An
                    // empty document therefore counts as a person.
                    const bool pessoa = doc.size() < 12;
                    // The label joins "VEIC" and the vehicle's code, cut to 10 characters, so
                    // codes of up to six digits stay whole. In this row CEP carries RNTRC and
                    // CPAIS carries TP_PROP, not a postal code and a country: a reader has to look
                    // at the label first.
                    nfe.INSERTFILE(QStringLiteral("CTE_CAB"),
                                   {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), (QStringLiteral("VEIC") + QString::number(vei)).left(10),
                                    pessoa ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), pessoa ? doc.left(11) : doc.left(14),
                                    QStringLiteral("TIPO"), pessoa ? QStringLiteral("F") : QStringLiteral("J"), QStringLiteral("IE"), txt(v, "IE_PROP").left(14),
                                    QStringLiteral("XNOME"), txt(v, "NOME_PROP").left(60), QStringLiteral("UF"), txt(v, "UF_PROP").left(2),
                                    QStringLiteral("CEP"), txt(v, "RNTRC").left(10), QStringLiteral("CPAIS"), QString::number(inteiro(v, "TP_PROP"))});
                }
            } else if (rot == QLatin1String("SEGURO")) {
                // Insurance lines carry no item number; the insured value uses the same QV_CARGA
                // column that UNIDADE lines use for their quantity.
                nfe.INSERTFILE(QStringLiteral("CTE_ITENS"), {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), QStringLiteral("SEGURO"),
                                                             QStringLiteral("RESPSEG"), QString::number(inteiro(i, "RESP_SEG")), QStringLiteral("XSEG"),
                                                             txt(i, "NOME_SEG").left(30), QStringLiteral("NAPOL"), txt(i, "NRO_APOL").left(20),
                                                             QStringLiteral("QV_CARGA"), num(dec(i, "QV_CARGA"))});
            } else if (rot == QLatin1String("UNIDADE")) {
                // One row for each measure of the load, with the unit's code, the kind of measure
                // and the quantity in QV_CARGA.
                nfe.INSERTFILE(QStringLiteral("CTE_ITENS"), {QStringLiteral("ID_CTE"), ids, QStringLiteral("ROTULO_CAB"), QStringLiteral("UNIDADE"),
                                                             QStringLiteral("CUNID"), QString::number(inteiro(i, "COD_UNIDADE")), QStringLiteral("TPMED"),
                                                             txt(i, "TIPO_MEDIDA").left(20), QStringLiteral("QV_CARGA"), num(dec(i, "QV_CARGA"))});
            }
        }
        const vk::Gravacao g = op.commit();
        if (!g) return CteEncenado(g);
        // Set only after the commit succeeded, so an id in the result always belongs to a staging
        // that was stored.
        r.id = id;
        return r;
    } catch (const std::exception&) {
        // A new result is returned instead of r, so the number and series read so far are not
        // handed on with the failure.
        return CteEncenado(vk::Gravacao::falha(kNaoGravada));
    }
}

// Adds the staged document to the list that EmissorTransporte walks. The fields must be set
// between novaNota and Post, which completes the row.
void RegistraCte(vk::nfe::RegistroDocumento& registro, const CteEncenado& c)
{
    // Only model 58 is an MDF-e. The type is set before OpenFile, so the list is opened with the
    // right one in place.
    registro.TipoDocumento = c.modelo == 58 ? QStringLiteral("MDFE") : QStringLiteral("CTE");
    registro.OpenFile();
    registro.novaNota(c.id);
    vk::db::MemTable& n = registro.tblNotas;
    // The number is stored as text and the series both as a number and as text. The emitter's walk
    // reads nro_not, converted back to a number, together with nro_serie_not, Modelo and
    // cnpj_emitente, so these four must be filled.
    n.FieldByName(QStringLiteral("nro_not")).setValue(QString::number(c.numero));
    n.FieldByName(QStringLiteral("nro_serie_not")).setValue(c.serie);
    n.FieldByName(QStringLiteral("serie_not")).setValue(QString::number(c.serie));
    n.FieldByName(QStringLiteral("Modelo")).setValue(c.modelo);
    n.FieldByName(QStringLiteral("Dat_emi_not")).setValue(c.dataEmi.toString(QStringLiteral("dd/MM/yyyy")));
    n.FieldByName(QStringLiteral("vlr_total_not")).setValue(c.total.toString());
    n.FieldByName(QStringLiteral("cnpj_emitente")).setValue(c.cnpj);
    n.Post();
}

// Marks the application's document as issued and stores its key, in a unit of work of its own. It
// sets CTE_IMP to "T", which NumeraCte set to "F" when it stored the number.
vk::Gravacao MarcaCteEmitido(const Contexto& ctx, int codigo, const QString& chave)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& a = op.aplicativo();
        // Restricted to model 57, so an MDF-e with the same code is not touched.
        vk::db::Query u(a.mainDb, QStringLiteral("UPDATE CTE SET CTE_IMP = 'T', CHAVE_CTE = :k WHERE NRO_CTE = :c AND MODELO_CTE = 57"),
                        {{QStringLiteral("k"), chave.left(60)}, {QStringLiteral("c"), codigo}}, &a.mainTx);
        u.ExecSQL();
        return op.commit();
    } catch (const std::exception&) {
        return vk::Gravacao::falha(kNaoGravada);
    }
}

} // namespace vk::cte
