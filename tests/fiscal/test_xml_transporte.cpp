// Every CT-e and MDF-e the transport layouts write, turned into the document's XML by the tests'
// own reader over the official schema (XmlTransporteTeste.h) and validated with libxml2 against
// the CT-e 4.00 and MDF-e 3.00 schemas in force, with the cross-field rules of the Manuals for
// the fields written; and what the authority would refuse, refused before the hand-off.
#include "EncenacaoTeste.h"
#include <tests/support/DadosDoTeste.h>
#include "XmlTransporteTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace vk::test::cte;

// ACBrMonitor's CT-e INI: each section's group of the CT-e 4.00, each key the emitter reads.
MapaLeiaute cteAcbr()
{
    MapaLeiaute m;
    m.secoes = {{"infcte", "-"}, // the layout version ACBrMonitor writes
                {"ide", "ide"}, {"toma3", "ide/toma3"}, {"compl", "compl"}, {"obscont", "compl/ObsCont"}, {"emit", "emit"},
                {"rem", "rem"}, {"dest", "dest"}, {"exped", "exped"}, {"receb", "receb"},
                {"infnf", "infCTeNorm/infDoc/infNF"}, {"infnfe", "infCTeNorm/infDoc/infNFe"}, {"infoutros", "infCTeNorm/infDoc/infOutros"},
                {"vprest", "vPrest"}, {"comp", "vPrest/Comp"}, {"imp", "imp"}, {"icms00", "imp/ICMS/ICMS00"}, {"icms20", "imp/ICMS/ICMS20"},
                {"icms45", "imp/ICMS/ICMS45"}, {"icms60", "imp/ICMS/ICMS60"}, {"icms90", "imp/ICMS/ICMS90"}, {"icmssn", "imp/ICMS/ICMSSN"},
                {"infcarga", "infCTeNorm/infCarga"}, {"infq", "infCTeNorm/infCarga/infQ"}, {"rodo", "infCTeNorm/infModal/rodo"},
                // Vehicles and driver left the CT-e in 3.00 (the MDF-e carries them).
                {"veic", "-"}, {"moto", "-"}, {"cobr", "infCTeNorm/cobr/fat"}, {"dup", "infCTeNorm/cobr/dup"}};
    m.chaves = {{"ide.forpag", "-"}, {"ide.refcte", "-"}, // left the layout in 3.00
                {"obscont.xcampo", "@xCampo"}, {"compl.tpper", "Entrega/semData/tpPer"}, {"compl.tphor", "Entrega/semHora/tpHor"}};
    m.formas = {{"ide.dhemi", Forma::DataHora}, {"infnf.demi", Forma::Data}, {"infnf.dprev", Forma::Data}, {"infnfe.dprev", Forma::Data},
                {"infoutros.demi", Forma::Data}, {"infoutros.dprev", Forma::Data}, {"dup.dvenc", Forma::Data}};
    return m;
}

// ALFASIG's sectioned CT-e.
MapaLeiaute cteSeccionado()
{
    MapaLeiaute m;
    m.secoes = {{"ide", "ide"}, {"toma03", "ide/toma3"}, {"compl", "compl"}, {"obscont", "compl/ObsCont"}, {"emit", "emit"},
                {"enderemit", "emit/enderEmit"}, {"rem", "rem"}, {"enderreme", "rem/enderReme"}, {"exped", "exped"},
                {"enderexped", "exped/enderExped"}, {"receb", "receb"}, {"enderreceb", "receb/enderReceb"}, {"dest", "dest"},
                {"enderdest", "dest/enderDest"}, {"vprest", "vPrest"}, {"comp", "vPrest/Comp"}, {"imp", "imp"},
                {"icms00", "imp/ICMS/ICMS00"}, {"icms20", "imp/ICMS/ICMS20"}, {"icms45", "imp/ICMS/ICMS45"}, {"icms60", "imp/ICMS/ICMS60"},
                {"icms90", "imp/ICMS/ICMS90"}, {"icmssn", "imp/ICMS/ICMSSN"}, {"infctenorm", "infCTeNorm"},
                {"infcarga", "infCTeNorm/infCarga"}, {"infq", "infCTeNorm/infCarga/infQ"}, {"infnf", "infCTeNorm/infDoc/infNF"},
                {"infnfe", "infCTeNorm/infDoc/infNFe"}, {"rodo", "infCTeNorm/infModal/rodo"}, {"cobr", "infCTeNorm/cobr"},
                {"dup", "infCTeNorm/cobr/dup"},
                // The CT-e 2.00's groups, gone since 3.00: places of pick-up and delivery, insurance,
                // vehicles, their owners and the driver.
                {"loccoleta", "-"}, {"locent", "-"}, {"seg", "-"}, {"veic", "-"}, {"prop", "-"}, {"moto", "-"}};
    m.chaves = {{"ide.forpag", "-"}, {"ide.refcte", "-"}, {"rodo.dprev", "-"}, {"rodo.lota", "-"}, {"obscont.xcampo", "@xCampo"}};
    return m;
}

MapaLeiaute mdfeAcbr()
{
    MapaLeiaute m;
    m.secoes = {{"ide", "ide"}, {"perc", "ide/infPercurso"}, {"carr", "ide/infMunCarrega"}, {"emit", "emit"},
                {"infantt", "infModal/rodo/infANTT"}, {"infcontratante", "infModal/rodo/infANTT/infContratante"},
                {"veictracao", "infModal/rodo/veicTracao"}, {"moto", "infModal/rodo/veicTracao/condutor"},
                {"reboque", "infModal/rodo/veicReboque"}, {"desc", "infDoc/infMunDescarga"}, {"infcte", "infDoc/infMunDescarga/infCTe"},
                {"infnfe", "infDoc/infMunDescarga/infNFe"}, {"seg", "seg"}, {"aver", "seg!"}, {"prodpred", "prodPred"},
                {"inflocalcarrega", "prodPred/infLotacao/infLocalCarrega"}, {"inflocaldescarrega", "prodPred/infLotacao/infLocalDescarrega"},
                {"tot", "tot"}, {"infadic", "infAdic"}};
    m.chaves = {{"carr.dhiniviagem", "/ide/dhIniViagem"}, {"seg.respseg", "infResp/respSeg"}, {"seg.cnpjcpf", "infResp/{doc}"},
                {"seg.xseg", "infSeg/xSeg"}, {"seg.cnpj", "infSeg/CNPJ"}};
    for (const char* v : {"veictracao", "reboque"}) {
        const QString s = QLatin1String(v) + QLatin1Char('.');
        m.chaves.insert(s + "cnpjcpf", "prop/{doc}");
        m.chaves.insert(s + "rntrc", "prop/RNTRC");
        m.chaves.insert(s + "xnome", "prop/xNome");
        m.chaves.insert(s + "ie", "prop/IE");
        m.chaves.insert(s + "ufprop", "prop/UF");
        m.chaves.insert(s + "tpprop", "prop/tpProp");
    }
    // The modal and the cargo's weight as written: the file's values are the field's own.
    m.formas = {{"ide.dhemi", Forma::DataHora}, {"carr.dhiniviagem", Forma::DiaViagem}};
    return m;
}

long long centavos(const QString& v)
{
    return std::llround(v.toDouble() * 100.0);
}

// The Manual's cross-field rules of a CT-e for the fields written; empty when all hold.
QStringList regrasCte(const No& inf)
{
    QStringList f;
    const No* vPrest = inf.filho(QStringLiteral("vPrest"));
    long long soma = 0;
    const auto comps = vPrest ? vPrest->todos(QStringLiteral("Comp")) : std::vector<No*>{};
    for (const No* c : comps) soma += centavos(c->texto(QStringLiteral("vComp")));
    if (!comps.empty() && vPrest && soma != centavos(vPrest->texto(QStringLiteral("vTPrest"))))
        f << QStringLiteral("componentes %1 contra vTPrest %2").arg(soma).arg(vPrest->texto(QStringLiteral("vTPrest")));
    const No* icms = inf.filho(QStringLiteral("imp")) ? inf.filho(QStringLiteral("imp"))->filho(QStringLiteral("ICMS")) : nullptr;
    const No* g = icms && !icms->filhos.empty() ? icms->filhos.front().get() : nullptr;
    const QString crt = inf.texto(QStringLiteral("emit/CRT"));
    if (!g) f << QStringLiteral("sem grupo de ICMS");
    else {
        if ((crt == QLatin1String("1") || crt == QLatin1String("4")) != (g->nome == QLatin1String("ICMSSN")))
            f << QStringLiteral("grupo %1 com CRT %2").arg(g->nome, crt);
        if (g->nome != QLatin1String("ICMSSN") && g->nome != QLatin1String("ICMS45") && g->nome != QLatin1String("ICMS60") &&
            g->nome.mid(4) != g->texto(QStringLiteral("CST")))
            f << QStringLiteral("grupo %1 com CST %2").arg(g->nome, g->texto(QStringLiteral("CST")));
        if (g->filho(QStringLiteral("vICMS")) &&
            std::abs(centavos(g->texto(QStringLiteral("vBC"))) * g->num(QStringLiteral("pICMS")) / 100.0 - centavos(g->texto(QStringLiteral("vICMS")))) > 1)
            f << QStringLiteral("vICMS diferente de vBC x pICMS");
        if (g->filho(QStringLiteral("pRedBC")) && vPrest &&
            std::abs(centavos(vPrest->texto(QStringLiteral("vTPrest"))) * (100.0 - g->num(QStringLiteral("pRedBC"))) / 100.0 -
                     centavos(g->texto(QStringLiteral("vBC")))) > 1)
            f << QStringLiteral("vBC diferente de vTPrest menos pRedBC");
    }
    // The taker's IE indicator follows the taker's IE.
    static const char* const kTomador[] = {"rem", "exped", "receb", "dest"};
    const int toma = inf.texto(QStringLiteral("ide/toma3/toma")).toInt();
    if (toma >= 0 && toma <= 3) {
        const QString ie = inf.filho(QLatin1String(kTomador[toma])) ? inf.filho(QLatin1String(kTomador[toma]))->texto(QStringLiteral("IE")) : QString();
        const QString devido = ie.isEmpty() ? QStringLiteral("9") : ie == QLatin1String("ISENTO") ? QStringLiteral("2") : QStringLiteral("1");
        if (inf.texto(QStringLiteral("ide/indIEToma")) != devido) f << QStringLiteral("indIEToma %1 para IE '%2'").arg(inf.texto(QStringLiteral("ide/indIEToma")), ie);
    }
    // The bill: net = original less discount, the duplicates add up to it.
    if (const No* norm = inf.filho(QStringLiteral("infCTeNorm")))
        if (const No* cobr = norm->filho(QStringLiteral("cobr"))) {
            long long dups = 0;
            for (const No* d : cobr->todos(QStringLiteral("dup"))) dups += centavos(d->texto(QStringLiteral("vDup")));
            if (const No* fat = cobr->filho(QStringLiteral("fat"))) {
                if (centavos(fat->texto(QStringLiteral("vOrig"))) - centavos(fat->texto(QStringLiteral("vDesc"))) != centavos(fat->texto(QStringLiteral("vLiq"))))
                    f << QStringLiteral("vLiq diferente de vOrig - vDesc");
                if (centavos(fat->texto(QStringLiteral("vLiq"))) != dups) f << QStringLiteral("duplicatas diferentes de vLiq");
            }
        }
    return f;
}

QStringList regrasMdfe(const No& inf)
{
    QStringList f;
    const No* desc = inf.filho(QStringLiteral("infDoc")) ? inf.filho(QStringLiteral("infDoc"))->filho(QStringLiteral("infMunDescarga")) : nullptr;
    const auto conta = [&](const char* n) { return desc ? int(desc->todos(QLatin1String(n)).size()) : 0; };
    if (inf.texto(QStringLiteral("tot/qCTe")).toInt() != conta("infCTe")) f << QStringLiteral("qCTe diferente dos CT-e");
    if (inf.texto(QStringLiteral("tot/qNFe")).toInt() != conta("infNFe")) f << QStringLiteral("qNFe diferente das NF-e");
    // The transporter type goes with the traction unit's owner: none for the carrier's own.
    const No* rodo = inf.filho(QStringLiteral("infModal")) ? inf.filho(QStringLiteral("infModal"))->filho(QStringLiteral("rodo")) : nullptr;
    const No* prop = rodo && rodo->filho(QStringLiteral("veicTracao")) ? rodo->filho(QStringLiteral("veicTracao"))->filho(QStringLiteral("prop")) : nullptr;
    const QString tp = inf.texto(QStringLiteral("ide/tpTransp"));
    const QString devido = !prop ? QString() : prop->filho(QStringLiteral("CNPJ")) ? QStringLiteral("1") : QStringLiteral("2");
    if (tp != devido) f << QStringLiteral("tpTransp '%1' para o proprietário, devido '%2'").arg(tp, devido);
    for (const No* s : inf.todos(QStringLiteral("seg"))) {
        const No* resp = s->filho(QStringLiteral("infResp"));
        if (resp && resp->texto(QStringLiteral("respSeg")) == QLatin1String("2") && !resp->filho(QStringLiteral("CNPJ")) && !resp->filho(QStringLiteral("CPF")))
            f << QStringLiteral("responsável 2 sem documento");
    }
    return f;
}

// The file read, validated and its rules checked: every fault, one a line.
QString confere(const QByteArray& bytes, const MapaLeiaute& mapa, bool mdfe)
{
    const DocumentoLido d = leTransporte(bytes, mapa, mdfe);
    EsquemaDocumento& e = mdfe ? esquemaMdfe300() : esquemaCte400();
    QStringList r;
    if (!d.erro.isEmpty()) r << d.erro.trimmed();
    if (!d.xml.isEmpty()) {
        if (const QString v = e.valida(d.xml, false); !v.isEmpty()) r << v;
        if (d.xmlModal.isEmpty()) r << QStringLiteral("sem modal");
        else if (const QString v = e.valida(d.xmlModal, true); !v.isEmpty()) r << QStringLiteral("modal: ") + v;
        if (d.inf) r << (mdfe ? regrasMdfe(*d.inf) : regrasCte(*d.inf));
    }
    const QString s = r.join(QLatin1Char('\n'));
    return s.isEmpty() ? s : s + QStringLiteral("\n--- XML ---\n") + QString::fromUtf8(d.xml) + QString::fromUtf8(d.xmlModal);
}

class XmlTransporte : public EncenacaoFixture {
protected:
    void SetUp() override
    {
        EncenacaoFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(esquemaCte400().erroCarga().isEmpty()) << esquemaCte400().erroCarga().toStdString();
        ASSERT_TRUE(esquemaMdfe300().erroCarga().isEmpty()) << esquemaMdfe300().erroCarga().toStdString();
        prepara(50, "ACBR", true);
    }
    void ajusta()
    {
        QString erro;
        ASSERT_TRUE(cmd->Ajustar_dados_do_cte(id, erro)) << erro.toStdString();
    }
    // A CT-e of Porto Alegre to Canoas taken by its sender, with the values, ICMS and documents
    // of the case: components "name=value", the ICMS base's share kept, the documents' models.
    struct CasoCte {
        const char* nome;
        const char* regime;
        int cst;
        const char* vTPrest;
        std::vector<std::pair<const char*, const char*>> componentes;
        const char* baseMantida; // the share of the service value in the ICMS base, as staged
        const char* vBC;
        const char* vICMS;
        std::vector<int> modelos;
    };
    void encenaCaso(const CasoCte& c)
    {
        ++id;
        const QString n = QString::number(id);
        insere("CTE", {"NCT", n, "SERIE", "1", "MOD", "57", "CFOP", "5353", "NATOP", QString::fromUtf8("Prestação de serviço"), "FORPAG",
                       "1", "DHEMI", "2024-03-05T10:20:30", "TPCTE", "0", "MODAL", "1", "TPSERV", "0", "XMUNINI", "PORTO ALEGRE", "UFINI",
                       "RS", "XMUNFIM", "CANOAS", "UFFIM", "RS", "RETIRA", "1", "TOMA", "0"});
        insere("CTE_COMPLEMENTO", {"XEMI", "ANA", "XOBS", "l1\r\nl2", "PRODPRED", "ARROZ", "XOUTCAT", "SACOS", "DPREV", "2024-03-08"});
        valor("TOTAIS", "VTPREST", c.vTPrest);
        valor("TOTAIS", "VREC", c.vTPrest);
        valor("TOTAIS", "VTOTTRIB", c.vICMS);
        valor("TOTAIS", "VCarga", "1000");
        valor("TOTAIS", "CSTICMS", "", QByteArray::number(c.cst).constData(), "CST");
        for (const auto& [nome, v] : c.componentes) valor("TOTAIS-ADC", "VTPREST-COMP", v, nullptr, nome);
        valor("IMPOSTOS", "VBC", c.vBC);
        valor("IMPOSTOS", "PICMS", "12");
        valor("IMPOSTOS", "VICMS", c.vICMS);
        valor("IMPOSTOS", "PREDBC", c.baseMantida);
        const QByteArray d = n.toLatin1() + " - ";
        valor("FATURA", "05/04/2024", c.vTPrest, "1", (d + "1").constData());
        int item = 0;
        for (int m : c.modelos) {
            const QString i = QString::number(++item);
            if (m == 55)
                insere("CTE_ITENS", {"ROTULO_CAB", "NOTAS", "NRO_ITEM", i, "MOD", "55", "CHAVE", "43240399888777000155550010000001231000001233"});
            else
                insere("CTE_ITENS", {"ROTULO_CAB", "NOTAS", "NRO_ITEM", i, "MOD", QString::number(m), "SERIE", "1", "NDOC", "555", "DEMI",
                                     "2024-03-01", "NCFOP", "5102", "NPESO", "120.5"});
            if (m != 55) {
                valor("VLR-ITENS", ("VBC" + i).toLatin1().constData(), "100");
                valor("VLR-ITENS", ("vicms" + i).toLatin1().constData(), "12");
                valor("VLR-ITENS", ("vprod" + i).toLatin1().constData(), "1000");
                valor("VLR-ITENS", ("VNF" + i).toLatin1().constData(), "1000");
            }
        }
        insere("CTE_ITENS", {"ROTULO_CAB", "UNIDADE", "CUNID", "1", "TPMED", "PESO BRUTO", "QV_CARGA", "120.5"});
        insere("CTE_ITENS", {"ROTULO_CAB", "SEGURO", "RESPSEG", "4", "XSEG", "SEGURADORA A", "NAPOL", "AP1", "QV_CARGA", "1000"});
        insere("CTE_ITENS", {"ROTULO_CAB", "VEICULO", "CINT", "7", "PLACA", "ABC1D23", "RENAVAM", "123456789", "TARA", "8000", "CAPKG",
                             "25000", "CAPM3", "80.5", "TPPROP", "P", "TPVEIC", "0", "TPROD", "3", "TPCAR", "2", "UF", "RS"});
        insere("CTE_CAB", {"ROTULO_CAB", "MOTORISTA", "TIPO", "F", "CPF", "12345678909", "XNOME", "JOAO"});
        insere("CTE_CAB", {"ROTULO_CAB", "REMET", "TIPO", "J", "CNPJ", "33444555000166", "IE", "123/456", "XNOME", "REMETENTE", "XFANT", "REM",
                           "FONE", "(51)1111-2222", "XLGR", "RUA A", "NRO", "10", "XBAIRRO", "CENTRO", "XMUN", "PORTO ALEGRE", "UF", "RS",
                           "CEP", "90010-000", "CPAIS", "1058", "XPAIS", "BRASIL", "EMAIL", "r@x.com"});
        insere("CTE_CAB", {"ROTULO_CAB", "DESTI", "TIPO", "F", "CPF", "98765432100", "IE", "ISENTO", "XNOME", "DESTINATARIO", "XLGR", "RUA B",
                           "NRO", "20", "XBAIRRO", "CENTRO", "XMUN", "CANOAS", "UF", "RS", "CEP", "92010000", "CPAIS", "1058", "XPAIS", "BRASIL"});
        registra();
        ajusta();
    }
    static QVariantMap configuracao(const char* regime)
    {
        return {{QStringLiteral("COD_REG_TRIB"), QLatin1String(regime)}, {QStringLiteral("NRO_RNTRC"), QStringLiteral("1234567")}};
    }
};

const std::vector<std::pair<const char*, const char*>> kFrete{{"Valor Frete", "150"}, {"Valor Seguro", "0"}, {"Desconto", "0"},
                                                              {"Frete/Peso/Vol.", "0"}};

TEST_F(XmlTransporte, EveryKindOfCteIsValidInBothLayouts)
{
    const std::vector<CasoCte> casos{
        {"normal", "3", 0, "150", kFrete, "100", "150", "18", {55}},
        {"Simples Nacional", "1", 103, "150", kFrete, "0", "0", "0", {55}},
        {"com redução", "3", 20, "150", kFrete, "80", "120", "14.4", {55}},
        // A discount of 4.80 lowers the freight; the freight by weight is no part of the total.
        {"com desconto", "3", 0, "150",
         {{"Valor Frete", "140"}, {"Valor Pedagio", "14.8"}, {"Desconto", "4.8"}, {"Frete/Peso/Vol.", "2.5"}},
         "100", "150", "18", {55}},
        {"com NF-e", "3", 90, "150", kFrete, "100", "150", "18", {55, 55}},
        {"com nota em papel", "3", 41, "150", kFrete, "0", "0", "0", {1, 4}},
    };
    for (const CasoCte& c : casos) {
        encenaCaso(c);
        if (HasFatalFailure()) return;
        const vk::cte::TextoLayout a = vk::cte::escreveCteAcbr(*nfe, pedido(configuracao(c.regime)));
        const vk::cte::TextoLayout s = vk::cte::escreveCteSeccionado(*nfe, pedido(configuracao(c.regime)));
        ASSERT_EQ(a.erro, QString()) << c.nome;
        ASSERT_EQ(s.erro, QString()) << c.nome;
        EXPECT_EQ(confere(a.bytes, cteAcbr(), false), QString()) << c.nome << "\n" << a.bytes.toStdString();
        EXPECT_EQ(confere(s.bytes, cteSeccionado(), false), QString()) << c.nome << "\n" << s.bytes.toStdString();
        const DocumentoLido x = leTransporte(a.bytes, cteAcbr(), false);
        ASSERT_TRUE(x.inf);
        const No& icms = *x.inf->filho(QStringLiteral("imp"))->filho(QStringLiteral("ICMS"))->filhos.front();
        if (c.cst == 20) EXPECT_EQ(icms.texto(QStringLiteral("pRedBC")), QStringLiteral("20.00"));
        if (QLatin1String(c.regime) == QLatin1String("1")) EXPECT_EQ(icms.texto(QStringLiteral("CST")), QStringLiteral("90"));
        EXPECT_EQ(x.inf->texto(QStringLiteral("emit/CRT")), QLatin1String(c.regime));
        EXPECT_FALSE(a.bytes.contains("vDesc")) << c.nome;
        EXPECT_TRUE(s.bytes.contains("    indIEToma       = 1\r\n")) << c.nome;
    }
}

TEST_F(XmlTransporte, TheCheckerRefusesWhatTheAuthorityRefuses)
{
    encenaCaso({"", "3", 20, "150", kFrete, "80", "120", "14.4", {55}});
    if (HasFatalFailure()) return;
    const QByteArray bom = vk::cte::escreveCteAcbr(*nfe, pedido(configuracao("3"))).bytes;
    ASSERT_EQ(confere(bom, cteAcbr(), false), QString());
    struct Caso {
        const char* de;
        const char* para;
        const char* falta; // in the checker's answer
    };
    const std::vector<Caso> casos{
        {"    CRT             = 3\r\n", "", "CRT"},                                         // required by 4.00
        {"    nFat            = ", "    vDesc           = 0.00\r\n    nFat            = ", "vDesc"}, // no zero there
        {"        predbc          = 20.00", "        predbc          = 80.00", "pRedBC"},      // the base kept
        {"      vcomp           = 150.00", "      vcomp           = 154.80", "componentes"},
        {"    indIEToma       = 1", "    indIEToma       = 9", "indIEToma"},
        {"[rodo]\r\n", "[infNF009]\r\n      mod             = 01\r\n[rodo]\r\n", "infNF"}, // NF-e and paper note
        {"    xnome           = REMETENTE\r\n", "    xnome           = REMETENTE\r\n    xyz             = 1\r\n", "rem.xyz"},
    };
    for (const Caso& c : casos) {
        QByteArray ruim = bom;
        ASSERT_TRUE(ruim.contains(c.de)) << c.de;
        ruim.replace(c.de, c.para);
        EXPECT_TRUE(confere(ruim, cteAcbr(), false).contains(QLatin1String(c.falta))) << c.falta;
    }
}

TEST_F(XmlTransporte, WhatTheAuthorityRefusesIsRefusedBeforeTheHandOffNamingTheField)
{
    struct Caso {
        const char* nome;
        CasoCte cte;
        const char* campo;
    };
    const std::vector<Caso> casos{
        {"NF-e e nota em papel", {"", "3", 0, "150", kFrete, "100", "150", "18", {55, 1}}, "infDoc"},
        {"NF-e e declaração", {"", "3", 0, "150", kFrete, "100", "150", "18", {0, 55}}, "infDoc"},
        {"componentes além do total", {"", "3", 0, "150", {{"Valor Frete", "150"}, {"Valor Pedagio", "4.8"}}, "100", "150", "18", {55}},
         "vTPrest"},
        {"CST 20 sem redução", {"", "3", 20, "150", kFrete, "100", "150", "18", {55}}, "pRedBC"},
    };
    for (const Caso& c : casos) {
        encenaCaso(c.cte);
        if (HasFatalFailure()) return;
        for (const vk::cte::TextoLayout& t : {vk::cte::escreveCteAcbr(*nfe, pedido(configuracao("3"))),
                                             vk::cte::escreveCteSeccionado(*nfe, pedido(configuracao("3")))}) {
            EXPECT_TRUE(t.bytes.isEmpty()) << c.nome;
            EXPECT_TRUE(t.erro.startsWith(QStringLiteral("CTE %1 recusado no campo %2:").arg(id).arg(QLatin1String(c.campo))))
                << c.nome << " " << t.erro.toStdString();
        }
    }
}

TEST_F(XmlTransporte, EveryManifestIsValidWithEachTruckAndInsurance)
{
    encenaMdfe();
    ajusta();
    if (HasFatalFailure()) return;
    const auto veiculo = [&](const char* tipo) {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->UPDATEFILE(QStringLiteral("CTE_ITENS"), QStringLiteral("TPPROP = :p"), QStringLiteral("ID_CTE = 20 AND ROTULO_CAB = 'VEITRAK'"),
                            {{QStringLiteral("p"), *tipo ? QStringLiteral("T") : QStringLiteral("P")}});
        }
        if (*tipo)
            {
                vk::test::DadosDoTeste dados{nfe.get()};
                nfe->UPDATEFILE(QStringLiteral("CTE_CAB"), QStringLiteral("TIPO = :t, CPF = '98765432100'"),
                                QStringLiteral("ID_CTE = 20 AND ROTULO_CAB = 'VEIT5'"), {{QStringLiteral("t"), QLatin1String(tipo)}});
            }
    };
    const auto seguros = [&](const std::vector<int>& responsaveis) {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->DeleteRegistro(QStringLiteral("CTE_ITENS"), QStringLiteral("ID_CTE = 20 AND ROTULO_CAB = 'SEGURO'"));
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        for (int r : responsaveis)
            insere("CTE_ITENS", {"ROTULO_CAB", "SEGURO", "RESPSEG", QString::number(r), "NDOC", r == 2 ? "33444555000166" : "", "XSEG",
                                 "SEGURADORA B", "RENAVAM", "55666777000188", "NAPOL", "AP2", "CHAVE", "AV2"});
    };
    struct Caso {
        const char* nome;
        const char* tipo; // the traction unit's owner: "J" a company, "F" a person, "" the carrier's own
        std::vector<int> responsaveis;
        const char* tpTransp;
    };
    const std::vector<Caso> casos{{"próprio, seguro do emitente", "", {1}, nullptr},
                                  {"contratado de empresa, seguro do contratante", "J", {2}, "1"},
                                  {"contratado de pessoa, os dois seguros", "F", {1, 2}, "2"},
                                  {"próprio, sem seguro", "", {}, nullptr}};
    for (const Caso& c : casos) {
        veiculo(c.tipo);
        ASSERT_TRUE(nfe->dtmNFECommit());
        seguros(c.responsaveis);
        ASSERT_TRUE(emissor->INSERTCTE(QStringLiteral("COMMIT"), {}).gravou());
        const vk::cte::TextoLayout t = vk::cte::escreveMdfe(*nfe, pedido(configuracao("3")));
        ASSERT_EQ(t.erro, QString()) << c.nome;
        EXPECT_EQ(confere(t.bytes, mdfeAcbr(), true), QString()) << c.nome << "\n" << t.bytes.toStdString();
        const DocumentoLido x = leTransporte(t.bytes, mdfeAcbr(), true);
        EXPECT_EQ(x.inf->texto(QStringLiteral("ide/tpTransp")), c.tpTransp ? QLatin1String(c.tpTransp) : QString()) << c.nome;
        for (const No* s : x.inf->todos(QStringLiteral("seg"))) EXPECT_EQ(s->texto(QStringLiteral("infSeg/CNPJ")), QStringLiteral("55666777000188"));
    }
    // An insurer without its CNPJ, a contracting party insuring without its document: refused.
    for (const auto& [pares, campo] : {std::pair{QStringList{"RESPSEG", "1", "XSEG", "SEGURADORA C", "NAPOL", "AP3"}, "seg/infSeg"},
                                       std::pair{QStringList{"RESPSEG", "2", "XSEG", "SEGURADORA C", "RENAVAM", "55666777000188"}, "seg/infResp"}}) {
        seguros({});
        insere("CTE_ITENS", QStringList{"ROTULO_CAB", "SEGURO"} + pares);
        ASSERT_TRUE(emissor->INSERTCTE(QStringLiteral("COMMIT"), {}).gravou());
        const vk::cte::TextoLayout t = vk::cte::escreveMdfe(*nfe, pedido(configuracao("3")));
        EXPECT_TRUE(t.bytes.isEmpty());
        EXPECT_TRUE(t.erro.startsWith(QStringLiteral("MDFE 20 recusado no campo ") + QLatin1String(campo))) << t.erro.toStdString();
    }
}

} // namespace
