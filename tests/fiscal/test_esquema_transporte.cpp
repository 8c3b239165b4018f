// Every key the transport layouts write, checked against its field of the tax authority's public
// CT-e 4.00 and MDF-e 3.00 layouts (size, pattern, codes): ALFASIG's sectioned CT-e, ACBrMonitor's
// CT-e and MDF-e INI, over staged documents of each tax case and transport type. The tables below
// name each section's element and each key's field; a key they do not lead to a field of the
// layout fails, so a new key is looked up before it is written. The access keys are checked part
// by part.
#include "EncenacaoTeste.h"
#include <tests/support/DadosDoTeste.h>
#include "EsquemaTransporteTeste.h"

#include <fiscal/nfe/TrocaEmissor.h>

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using namespace vk::test::cte;

// How a value of the file reads as its field's value in the XML the emitter builds from it.
enum class Forma {
    Texto,
    Data,        // "DD/MM/AAAA" as "AAAA-MM-DD"
    DataHora,    // "DD/MM/AAAA HH:MM" with seconds 00 and the emitter's zone (-03:00)
    DataHoraIso, // "AAAA-MM-DDTHH:MM:SS" with the emitter's zone, which the emitter adds
    DiaViagem,   // "DD/MM/AAAA" as the trip's start at midnight with the zone
    ZeroSemCampo,// zero writes no element (no owner kind; an optional amount of 0.00)
    Numero,      // read as a number and written in the field's decimals (code "01" as 1)
    Codigo8      // the document's code read as a number and written zero-filled to 8 digits
};

// A layout's tables. Sections: the element a section's keys belong to ("" for none: the section
// carries only keys named in `chaves`); an INI party's address keys go to `endereco`. Keys by
// "section.key" (sections without their number of three or more digits, all in lower case): the
// field, "-" for a key the layout in force has no field for (with the reason beside it). Other keys
// take the field of their name (`nomes` spells it as the layout does).
struct Leiaute {
    QHash<QString, QString> secoes;
    QHash<QString, QString> endereco;
    QHash<QString, QString> chaves;
    QHash<QString, Forma> formas;
};

const QHash<QString, QString>& nomes()
{
    static const QHash<QString, QString> n{
        {"cuf", "cUF"}, {"cfop", "CFOP"}, {"natop", "natOp"}, {"nct", "nCT"}, {"dhemi", "dhEmi"}, {"tpimp", "tpImp"},
        {"tpemis", "tpEmis"}, {"procemi", "procEmi"}, {"verproc", "verProc"}, {"tpcte", "tpCTe"}, {"cmunenv", "cMunEnv"},
        {"xmunenv", "xMunEnv"}, {"ufenv", "UFEnv"}, {"tpserv", "tpServ"}, {"cmunini", "cMunIni"}, {"xmunini", "xMunIni"},
        {"ufini", "UFIni"}, {"cmunfim", "cMunFim"}, {"xmunfim", "xMunFim"}, {"uffim", "UFFim"}, {"xdetretira", "xDetRetira"},
        {"indietoma", "indIEToma"}, {"cct", "cCT"}, {"xcaracad", "xCaracAd"}, {"xcaracser", "xCaracSer"}, {"xemi", "xEmi"},
        {"origcalc", "origCalc"}, {"destcalc", "destCalc"}, {"xobs", "xObs"}, {"xtexto", "xTexto"}, {"cnpj", "CNPJ"}, {"cpf", "CPF"},
        {"ie", "IE"}, {"xnome", "xNome"}, {"xfant", "xFant"}, {"xlgr", "xLgr"}, {"xcpl", "xCpl"}, {"xbairro", "xBairro"},
        {"cmun", "cMun"}, {"xmun", "xMun"}, {"cep", "CEP"}, {"uf", "UF"}, {"cpais", "cPais"}, {"xpais", "xPais"},
        {"vtprest", "vTPrest"}, {"vrec", "vRec"}, {"vcomp", "vComp"}, {"vtottrib", "vTotTrib"}, {"infadfisco", "infAdFisco"},
        {"cst", "CST"}, {"predbc", "pRedBC"}, {"vbc", "vBC"}, {"picms", "pICMS"}, {"vicms", "vICMS"}, {"vcred", "vCred"},
        {"vbcstret", "vBCSTRet"}, {"picmsstret", "pICMSSTRet"}, {"vicmsstret", "vICMSSTRet"}, {"indsn", "indSN"},
        {"vcarga", "vCarga"}, {"propred", "proPred"}, {"xoutcat", "xOutCat"}, {"cunid", "cUnid"}, {"tpmed", "tpMed"},
        {"qcarga", "qCarga"}, {"dprev", "dPrev"}, {"ndoc", "nDoc"}, {"demi", "dEmi"}, {"vbcst", "vBCST"}, {"vst", "vST"},
        {"vprod", "vProd"}, {"vnf", "vNF"}, {"ncfop", "nCFOP"}, {"npeso", "nPeso"}, {"tpdoc", "tpDoc"}, {"descoutros", "descOutros"},
        {"vdocfisc", "vDocFisc"}, {"nfat", "nFat"}, {"vorig", "vOrig"}, {"vdesc", "vDesc"}, {"vliq", "vLiq"}, {"ndup", "nDup"},
        {"dvenc", "dVenc"}, {"vdup", "vDup"}, {"rntrc", "RNTRC"}, {"cint", "cInt"}, {"placa", "placa"}, {"renavam", "RENAVAM"},
        {"capkg", "capKG"}, {"capm3", "capM3"}, {"tprod", "tpRod"}, {"tpcar", "tpCar"}, {"tpprop", "tpProp"}, {"tpamb", "tpAmb"},
        {"tpemit", "tpEmit"}, {"nmdf", "nMDF"}, {"cmdf", "cMDF"}, {"tptransp", "tpTransp"}, {"ufper", "UFPer"},
        {"cmuncarrega", "cMunCarrega"}, {"xmuncarrega", "xMunCarrega"}, {"dhiniviagem", "dhIniViagem"},
        {"cmundescarga", "cMunDescarga"}, {"xmundescarga", "xMunDescarga"}, {"chcte", "chCTe"}, {"chnfe", "chNFe"},
        {"respseg", "respSeg"}, {"xseg", "xSeg"}, {"napol", "nApol"}, {"naver", "nAver"}, {"tpcarga", "tpCarga"}, {"xprod", "xProd"},
        {"qcte", "qCTe"}, {"qnfe", "qNFe"}, {"qmdfe", "qMDFe"}, {"infcpl", "infCpl"}, {"ufprop", "UF"}, {"propuf", "UF"}, {"crt", "CRT"}};
    return n;
}

// The CT-e's groups; vehicles, their owners, the driver and insurance left the CT-e in 3.00 and
// are checked against the MDF-e's same fields (its traction unit, its insurance).
const QString kVeic = QStringLiteral("mdferodo:veicTracao");

Leiaute cteSeccionado()
{
    Leiaute l;
    l.secoes = {{"ide", "cte:ide"}, {"toma03", "cte:ide/toma3"}, {"compl", "cte:compl"}, {"obscont", "cte:compl/ObsCont"},
                {"emit", "cte:emit"}, {"enderemit", "cte:emit/enderEmit"}, {"rem", "cte:rem"}, {"enderreme", "cte:rem/enderReme"},
                {"exped", "cte:exped"}, {"enderexped", "cte:exped/enderExped"}, {"receb", "cte:receb"},
                {"enderreceb", "cte:receb/enderReceb"}, {"dest", "cte:dest"}, {"enderdest", "cte:dest/enderDest"},
                {"vprest", "cte:vPrest"}, {"comp", "cte:vPrest/Comp"}, {"imp", "cte:imp"}, {"icms00", "cte:imp/ICMS/ICMS00"},
                {"icms20", "cte:imp/ICMS/ICMS20"}, {"icms45", "cte:imp/ICMS/ICMS45"}, {"icms60", "cte:imp/ICMS/ICMS60"},
                {"icms90", "cte:imp/ICMS/ICMS90"}, {"icmssn", "cte:imp/ICMS/ICMSSN"}, {"infctenorm", ""},
                {"infcarga", "cte:infCTeNorm/infCarga"}, {"infq", "cte:infCTeNorm/infCarga/infQ"},
                {"infnfe", "cte:infCTeNorm/infDoc/infNFe"}, {"infnf", "cte:infCTeNorm/infDoc/infNF"},
                {"infoutros", "cte:infCTeNorm/infDoc/infOutros"}, {"seg", "mdfe:seg"}, {"rodo", "cterodo:"}, {"veic", kVeic},
                {"prop", kVeic + "/prop"}, {"moto", kVeic + "/condutor"}, {"cobr", "cte:infCTeNorm/cobr/fat"},
                {"dup", "cte:infCTeNorm/cobr/dup"},
                // The places of pick-up and delivery left the CT-e in 3.00; their keys are a
                // party's address.
                {"loccoleta", "cte:rem/enderReme"}, {"locent", "cte:dest/enderDest"}};
    l.chaves = {{"ide.forpag", "-"},  // left the layout in 3.00
                {"ide.refcte", "cte:infCteComp/chCTe"}, {"ide.modal", "cte:ide/modal"}, {"ide.serie", "cte:ide/serie"},
                {"ide.mod", "cte:ide/mod"}, {"ide.retira", "cte:ide/retira"}, {"toma03.toma", "cte:ide/toma3/toma"},
                {"obscont.xcampo", "cte:compl/ObsCont/@xCampo"}, {"comp.xnome", "cte:vPrest/Comp/xNome"},
                {"loccoleta.cnpj", "cte:rem/CNPJ"}, {"loccoleta.cpf", "cte:rem/CPF"}, {"loccoleta.xnome", "cte:rem/xNome"},
                {"locent.cnpj", "cte:dest/CNPJ"}, {"locent.cpf", "cte:dest/CPF"}, {"locent.xnome", "cte:dest/xNome"},
                {"seg.respseg", "-"}, {"seg.vcarga", "-"}, // the CT-e 2.00's insurer codes and insured amount
                {"seg.xseg", "mdfe:seg/infSeg/xSeg"}, {"seg.napol", "mdfe:seg/nApol"},
                {"rodo.dprev", "-"}, {"rodo.lota", "-"}, // the CT-e 2.00's road fields
                {"veic.tpprop", "-"}, {"veic.tpveic", "-"}, // the CT-e 2.00's owner and vehicle kinds
                {"rem.email", "cte:rem/email"}, {"dest.email", "cte:dest/email"}, {"exped.email", "cte:exped/email"},
                {"receb.email", "cte:receb/email"}, {"rem.fone", "cte:rem/fone"}, {"dest.fone", "cte:dest/fone"},
                {"enderemit.fone", "cte:emit/enderEmit/fone"}};
    l.formas = {{"ide.dhemi", Forma::DataHoraIso}, {"cobr.vdesc", Forma::ZeroSemCampo}};
    return l;
}

Leiaute cteAcbr()
{
    Leiaute l = cteSeccionado();
    l.secoes.insert("infcte", "");
    l.secoes.insert("toma3", "cte:ide/toma3");
    l.secoes.insert("infnfe", "cte:infCTeNorm/infDoc/infNFe");
    l.secoes.insert("veic", kVeic);
    // A party's address keys in its own section.
    l.endereco = {{"emit", "cte:emit/enderEmit"}, {"rem", "cte:rem/enderReme"}, {"exped", "cte:exped/enderExped"},
                  {"receb", "cte:receb/enderReceb"}, {"dest", "cte:dest/enderDest"}};
    l.chaves.insert("infcte.versao", "-"); // ACBrMonitor's choice of layout version
    l.chaves.insert("toma3.toma", "cte:ide/toma3/toma");
    l.chaves.insert("compl.tpper", "cte:compl/Entrega/semData/tpPer");
    l.chaves.insert("compl.tphor", "cte:compl/Entrega/semHora/tpHor");
    l.chaves.insert("veic.tpprop", kVeic + "/prop/tpProp");
    for (const char* p : {"rem", "exped", "receb", "dest"}) l.chaves.insert(QLatin1String(p) + ".cnpjcpf", "{doc}");
    l.chaves.insert("veic.cnpjcpf", kVeic + "/prop/{doc}");
    for (const char* p : {"xnome", "ie", "propuf"}) l.chaves.insert(QStringLiteral("veic.") + p, kVeic + "/prop/" + nomes().value(p));
    l.chaves.insert("emit.fone", "cte:emit/enderEmit/fone");
    l.formas = {{"ide.dhemi", Forma::DataHora}, {"ide.cct", Forma::Codigo8}, {"infnf.demi", Forma::Data}, {"infnf.dprev", Forma::Data},
                {"infnfe.dprev", Forma::Data}, {"infoutros.demi", Forma::Data}, {"infoutros.dprev", Forma::Data},
                {"dup.dvenc", Forma::Data}, {"cobr.vdesc", Forma::ZeroSemCampo}, {"infoutros.vdocfisc", Forma::ZeroSemCampo}};
    return l;
}

Leiaute mdfeAcbr()
{
    Leiaute l;
    const QString r = QStringLiteral("mdferodo:");
    l.secoes = {{"ide", "mdfe:ide"}, {"perc", "mdfe:ide/infPercurso"}, {"carr", "mdfe:ide/infMunCarrega"}, {"emit", "mdfe:emit"},
                {"infantt", r + "infANTT"}, {"infcontratante", r + "infANTT/infContratante"}, {"veictracao", r + "veicTracao"},
                {"moto", r + "veicTracao/condutor"}, {"reboque", r + "veicReboque"}, {"desc", "mdfe:infDoc/infMunDescarga"},
                {"infcte", "mdfe:infDoc/infMunDescarga/infCTe"}, {"infnfe", "mdfe:infDoc/infMunDescarga/infNFe"},
                {"seg", "mdfe:seg"}, {"aver", "mdfe:seg"}, {"prodpred", "mdfe:prodPred"},
                {"inflocalcarrega", "mdfe:prodPred/infLotacao/infLocalCarrega"},
                {"inflocaldescarrega", "mdfe:prodPred/infLotacao/infLocalDescarrega"}, {"tot", "mdfe:tot"},
                {"infadic", "mdfe:infAdic"}};
    l.endereco = {{"emit", "mdfe:emit/enderEmit"}};
    l.chaves = {{"ide.mod", "mdfe:ide/mod"}, {"ide.serie", "mdfe:ide/serie"}, {"ide.modal", "mdfe:ide/modal"},
                {"emit.cnpjcpf", "{doc}"}, {"carr.dhiniviagem", "mdfe:ide/dhIniViagem"}, {"emit.fone", "mdfe:emit/enderEmit/fone"}, {"emit.email", "mdfe:emit/enderEmit/email"},
                {"infcontratante.cnpjcpf", "{doc}"}, {"seg.respseg", "mdfe:seg/infResp/respSeg"}, {"seg.cnpjcpf", "mdfe:seg/infResp/{doc}"},
                {"seg.xseg", "mdfe:seg/infSeg/xSeg"}, {"seg.cnpj", "mdfe:seg/infSeg/CNPJ"}};
    for (const char* v : {"veictracao", "reboque"}) {
        const QString g = r + (QLatin1String(v) == QLatin1String("reboque") ? QStringLiteral("veicReboque") : QStringLiteral("veicTracao"));
        l.chaves.insert(QLatin1String(v) + ".cnpjcpf", g + "/prop/{doc}");
        for (const char* k : {"rntrc", "xnome", "ie", "ufprop", "tpprop"})
            l.chaves.insert(QLatin1String(v) + '.' + k, g + "/prop/" + nomes().value(k));
    }
    l.formas = {{"ide.dhemi", Forma::DataHora}, {"carr.dhiniviagem", Forma::DiaViagem}, {"ide.tptransp", Forma::ZeroSemCampo},
                {"ide.cmdf", Forma::Codigo8}};
    return l;
}

// The field a key leads to, "-" for none, "" when the tables lead nowhere.
QString caminho(const Leiaute& l, const QString& secao, const QString& chave, const QString& valor)
{
    const QString sc = secao + QLatin1Char('.') + chave;
    QString c = l.chaves.value(sc);
    if (c == QLatin1String("-")) return c;
    const QString nome = nomes().value(chave, chave);
    if (c.isEmpty()) {
        if (!l.secoes.contains(secao)) return {};
        const bool daEndereco = l.endereco.contains(secao) &&
                                QStringList{"xlgr", "nro", "xcpl", "xbairro", "cmun", "xmun", "cep", "uf", "cpais", "xpais"}.contains(chave);
        const QString grupo = daEndereco ? l.endereco.value(secao) : l.secoes.value(secao);
        if (grupo.isEmpty()) return {};
        c = grupo + (grupo.endsWith(QLatin1Char(':')) ? QString() : QStringLiteral("/")) + nome;
    } else if (c == QLatin1String("{doc}")) {
        c = l.secoes.value(secao) + QStringLiteral("/{doc}");
    }
    c.replace(QStringLiteral("{doc}"), valor.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    return c;
}

QString confereCampo(const QString& campo, const QString& valor)
{
    const int i = campo.indexOf(QLatin1Char(':'));
    const QString onde = campo.left(i), resto = campo.mid(i + 1);
    if (onde == QLatin1String("cte")) return esquemaCte().confere(QStringLiteral("CTe/infCte/") + resto, valor);
    if (onde == QLatin1String("cterodo")) return esquemaCte().confere(QStringLiteral("rodo/") + resto, valor);
    if (onde == QLatin1String("mdfe")) return esquemaMdfe().confere(QStringLiteral("MDFe/infMDFe/") + resto, valor);
    return esquemaMdfe().confere(QStringLiteral("rodo/") + resto, valor);
}

// A number fits when one writing of its exact value does: whole, or with 2, 3, 4 or 6 decimals.
QString confereNumero(const QString& campo, const QString& v)
{
    const vk::Decimal n = vk::Decimal::parse(v);
    QString r;
    for (int casas : {0, 2, 3, 4, 6}) {
        const vk::Decimal escrito = n.round(casas, vk::Rounding::HalfAwayFromZero);
        if (escrito != n) continue;
        r = confereCampo(campo, escrito.toString());
        if (r.isEmpty()) return r;
    }
    return r.isEmpty() ? QStringLiteral("número ") + v + QStringLiteral(" fora do campo ") + campo : r;
}

QString comForma(Forma f, const QString& v)
{
    const auto data = [](const QString& t) { return QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate); };
    switch (f) {
    case Forma::Data: return data(v);
    case Forma::DataHora: return data(v) + QLatin1Char('T') + (v.mid(11) + QStringLiteral(":00")).left(8) + QStringLiteral("-03:00");
    case Forma::DataHoraIso: return v + QStringLiteral("-03:00");
    case Forma::DiaViagem: return data(v) + QStringLiteral("T00:00:00-03:00");
    case Forma::Codigo8: return v.rightJustified(8, QLatin1Char('0'));
    default: return v;
    }
}

// Each key of a file with its field and value; the faults, one a line.
QString confereArquivo(const QByteArray& bytes, const Leiaute& l, int* conferidos = nullptr)
{
    QStringList erros;
    QString secao;
    static const QRegularExpression numero(QStringLiteral("[0-9]{3,}$"));
    for (const QString& bruta : vk::nfe::deWindows1252(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QString t = bruta.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            secao = t.mid(1, t.size() - 2).remove(numero).toLower();
            if (!l.secoes.contains(secao)) erros << QStringLiteral("[") + secao + QStringLiteral("] sem grupo na tabela");
            continue;
        }
        const int i = t.indexOf(QLatin1Char('='));
        const QString chave = t.left(i).trimmed().toLower();
        QString valor = t.mid(i + 1);
        if (valor.startsWith(QLatin1Char(' '))) valor.remove(0, 1);
        const QString c = caminho(l, secao, chave, valor);
        if (c.isEmpty()) {
            erros << secao + QLatin1Char('.') + chave + QStringLiteral(" sem campo na tabela");
            continue;
        }
        const Forma f = l.formas.value(secao + QLatin1Char('.') + chave, Forma::Texto);
        if (c == QLatin1String("-") || valor.isEmpty() || (f == Forma::ZeroSemCampo && vk::Decimal::parse(valor).isZero())) continue;
        const QString r = f == Forma::Numero ? confereNumero(c, valor) : confereCampo(c, comForma(f, valor));
        if (!r.isEmpty()) erros << secao + QLatin1Char('.') + chave + QStringLiteral(" -> ") + r;
        if (conferidos) ++*conferidos;
    }
    return erros.join(QLatin1Char('\n'));
}

class EsquemaTransporte : public EncenacaoFixture {
protected:
    void SetUp() override
    {
        EncenacaoFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(esquemaCte().erroCarga().isEmpty()) << esquemaCte().erroCarga().toStdString();
        ASSERT_TRUE(esquemaMdfe().erroCarga().isEmpty()) << esquemaMdfe().erroCarga().toStdString();
        prepara(30, "ACBR", true);
    }
    void ajusta()
    {
        QString erro;
        ASSERT_TRUE(cmd->Ajustar_dados_do_cte(id, erro)) << erro.toStdString();
    }
    void cst(int codigo, const char* reducao)
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->UPDATEFILE(QStringLiteral("CTE_VALORES"), QStringLiteral("VLR_INT = :c"),
                            QStringLiteral("ID_CTE = :i AND CAMPO_VLR = 'CSTICMS'"), {{QStringLiteral("c"), codigo}, {QStringLiteral("i"), id}});
        }
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->DeleteRegistro(QStringLiteral("CTE_VALORES"), QStringLiteral("ID_CTE = ") + QString::number(id) +
                                                                   QStringLiteral(" AND ROTULO_CAB = 'IMPOSTOS'"));
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        for (const auto& [nome, v] : std::vector<std::pair<const char*, const char*>>{
                 {"VBC", "350.5"}, {"PICMS", "12"}, {"VICMS", "42.06"}, {"PREDBC", reducao}, {"VBCSTRET", "350.5"},
                 {"PICMSSTRET", "12"}, {"VICMSSTRET", "42.06"}})
            valor("IMPOSTOS", nome, v);
        ASSERT_TRUE(emissor->INSERTCTE(QStringLiteral("COMMIT"), {}).gravou());
    }
};

TEST_F(EsquemaTransporte, TheCheckerFindsFieldsAndRefusesWhatTheLayoutRefuses)
{
    struct Caso {
        const char* campo;
        const char* valor;
        bool cabe;
    };
    const std::vector<Caso> casos{
        {"cte:ide/cUF", "43", true},          {"cte:ide/cUF", "4X", false},
        {"cte:ide/CFOP", "5353", true},       {"cte:ide/CFOP", "535", false},
        {"cte:ide/serie", "0", true},         {"cte:ide/serie", "1000", false},
        {"cte:ide/nCT", "999999999", true},   {"cte:ide/nCT", "0", false},
        {"cte:ide/mod", "57", true},          {"cte:ide/mod", "55", false},
        {"cte:ide/dhEmi", "2024-03-05T10:20:30-03:00", true}, {"cte:ide/dhEmi", "2024-03-05T10:20:30", false},
        {"cte:emit/xNome", "TRANSPORTES", true},
        {"cte:emit/CNPJ", "11222333000181", true}, {"cte:emit/CNPJ", "1122233300018", false},
        {"cte:rem/enderReme/UF", "RS", true}, {"cte:rem/enderReme/UF", "XX", false},
        {"cte:vPrest/vTPrest", "350.50", true}, {"cte:vPrest/vTPrest", "350.5", false},
        {"cte:infCTeNorm/infCarga/infQ/qCarga", "120.5000", true}, {"cte:infCTeNorm/infCarga/infQ/qCarga", "120.50", false},
        {"cte:compl/xObs", " l1", false},     {"cterodo:RNTRC", "01234567", true},
        {"cterodo:RNTRC", "1234567", false},  {"mdfe:ide/tpTransp", "1", true},
        {"mdfe:ide/tpTransp", "4", false},    {"mdferodo:veicTracao/tara", "8000", true},
        {"mdferodo:veicTracao/tara", "4000.5", false}, {"mdferodo:veicTracao/placa", "ABC1D23", true},
        {"mdferodo:veicTracao/placa", "ABC-1234", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(confereCampo(QLatin1String(c.campo), QLatin1String(c.valor)).isEmpty(), c.cabe) << c.campo << " " << c.valor;
    EXPECT_EQ(confereCampo(QStringLiteral("cte:emit/xNome"), QString(61, QLatin1Char('A'))).isEmpty(), false);
    EXPECT_TRUE(confereCampo(QStringLiteral("cte:ide/naoExiste"), QStringLiteral("1")).contains(QLatin1String("fora do leiaute")));
}

TEST_F(EsquemaTransporte, EveryKeyOfBothCteLayoutsFitsItsField)
{
    encenaCteRetido();
    ajusta();
    encenaCteNormal();
    ajusta();
    const QVariantMap normal{{QStringLiteral("COD_REG_TRIB"), QStringLiteral("3")}, {QStringLiteral("NRO_RNTRC"), QStringLiteral("1234567")}};
    const QVariantMap simples{{QStringLiteral("COD_REG_TRIB"), QStringLiteral("1")}, {QStringLiteral("NRO_COPIAS2"), QStringLiteral("100")}};
    struct Icms {
        int cst;
        const char* reducao;
    };
    for (int documento : {30, 40}) {
        id = documento;
        // Drawn at second 05 the send number has seven digits; the emitter zero-fills the code.
        relogio.m_agora = QDateTime(QDate(2024, 3, 5), QTime(10, 20, documento == 30 ? 5 : 30));
        for (const Icms& c : std::vector<Icms>{{0, "0"}, {20, "33.33"}, {41, "0"}, {60, "0"}, {90, "0"}, {90, "33.33"}, {10, "0"}}) {
            cst(c.cst, c.reducao);
            for (const QVariantMap& config : {normal, simples}) {
                const QByteArray s = vk::cte::escreveCteSeccionado(*nfe, pedido(config)).bytes;
                const QByteArray a = vk::cte::escreveCteAcbr(*nfe, pedido(config)).bytes;
                ASSERT_FALSE(s.isEmpty());
                ASSERT_FALSE(a.isEmpty());
                int ns = 0, na = 0;
                EXPECT_EQ(confereArquivo(s, cteSeccionado(), &ns), QString()) << documento << " CST " << c.cst << "\n" << s.toStdString();
                EXPECT_EQ(confereArquivo(a, cteAcbr(), &na), QString()) << documento << " CST " << c.cst << "\n" << a.toStdString();
                EXPECT_GT(ns, 80);
                if (documento == 30) EXPECT_TRUE(a.contains("    cCT             = 5100030\r\n"));
                EXPECT_GT(na, 80);
            }
        }
    }
}

TEST_F(EsquemaTransporte, EveryKeyOfTheManifestFitsItsField)
{
    encenaMdfe();
    ajusta();
    const QVariantMap comRntrc{{QStringLiteral("NRO_RNTRC"), QStringLiteral("1234567")}};
    relogio.m_agora = QDateTime(QDate(2024, 3, 5), QTime(10, 20, 5));
    // Transport types 1 (a company's traction unit), 2 (a person's) and 0 (the emitter's own).
    for (const char* tipo : {"J", "F", ""}) {
        if (*tipo) {
            {
                vk::test::DadosDoTeste dados{nfe.get()};
                nfe->UPDATEFILE(QStringLiteral("CTE_CAB"), QStringLiteral("TIPO = :t, CPF = '98765432100'"),
                                QStringLiteral("ID_CTE = 20 AND ROTULO_CAB = 'VEIT5'"), {{QStringLiteral("t"), QLatin1String(tipo)}});
            }
        } else {
            {
                vk::test::DadosDoTeste dados{nfe.get()};
                nfe->DeleteRegistro(QStringLiteral("CTE_CAB"), QStringLiteral("ID_CTE = 20 AND ROTULO_CAB = 'VEIT5'"));
            }
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        for (const QVariantMap& config : {QVariantMap(), comRntrc}) {
            const vk::cte::TextoLayout t = vk::cte::escreveMdfe(*nfe, pedido(config));
            ASSERT_TRUE(t.erro.isEmpty()) << t.erro.toStdString();
            int n = 0;
            EXPECT_EQ(confereArquivo(t.bytes, mdfeAcbr(), &n), QString()) << tipo << "\n" << t.bytes.toStdString();
            EXPECT_GT(n, 60);
            EXPECT_TRUE(t.bytes.contains("    cMDF            = 5100020\r\n"));
        }
    }
}

TEST_F(EsquemaTransporte, TheAccessKeysPartsFitTheirFields)
{
    struct Caso {
        const char* chave;
        bool mdfe;
        const char* falta; // the part refused; "" for a good key
    };
    const std::vector<Caso> casos{
        {"43240311222333000181570010000001231456789012", false, ""},
        {"43240311222333000181570010000000011000000014", false, ""},
        {"43240311222333000181580010000000201301000209", true, ""},
        {"43240311222333000181570010000001231456789011", false, "dígito"},
        {"4324031122233300018157001000000123145678901", false, "@Id"},
        {"43241311222333000181570010000001231456789015", false, "ano e mês"},
        {"43240311222333000181550010000001231456789015", false, "ide/mod"},
        {"43240311222333000181570010000000001456789012", false, "ide/nCT"},
        {"43240311222333000181570010000001236456789013", false, "ide/tpEmis"},
        {"99240311222333000181570010000001231456789018", false, "ide/cUF"},
        {"43240311222333000182570010000001231456789014", false, "CNPJ"},
    };
    for (const Caso& c : casos) {
        const QString r = confereChave(QLatin1String(c.chave), c.mdfe);
        if (!*c.falta) EXPECT_EQ(r, QString()) << c.chave;
        else EXPECT_TRUE(r.contains(QString::fromUtf8(c.falta))) << c.chave << "\n" << r.toStdString();
    }
}

} // namespace
