// Every document text file the writer gives, read as the emitter reads it, is an NF-e 4.00 XML
// valid against the official schema and true to the cross-field rules (tests/support/EsquemaNfe.h):
// the kept files of the other tests, and a table of documents of every tax situation.
#include "TextoNfeFixture.h"

#include "../support/EsquemaNfe.h"

#include <QDir>

using namespace vk::test::nfe;
using vk::nfe::TextoNota;

namespace {

TEST(EsquemaNfe, ArquivosGuardadosSaoValidos)
{
    ASSERT_TRUE(EsquemaNfe::instancia().carregado()) << EsquemaNfe::instancia().erroCarga().toStdString();
    const QDir pasta(QCoreApplication::applicationDirPath() + QStringLiteral("/golden_nfe"));
    const QStringList nomes = pasta.entryList({QStringLiteral("*.txt")});
    ASSERT_FALSE(nomes.isEmpty());
    for (const QString& nome : nomes) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray xml;
        const QString r = confereDocumento(f.readAll(), &xml);
        EXPECT_TRUE(r.isEmpty()) << nome.toStdString() << "\n" << r.toStdString() << "\n" << xml.toStdString();
    }
}

// The reader itself: a key the group has not, a group the layout has not, and a value the schema
// refuses are caught, so a pass means something.
TEST(EsquemaNfe, OLeitorApontaChaveGrupoEValorForaDoLeiaute)
{
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/golden_nfe/nfe_simples.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bom = f.readAll();
    ASSERT_TRUE(confereDocumento(bom).isEmpty());
    QByteArray chave = bom, grupo = bom, valor = bom, total = bom;
    chave.replace("[ide]\r\n", "[ide]\r\n    vOutraCoisa     = 1\r\n");
    grupo.replace("[ide]\r\n", "[ide]\r\n[GrupoNenhum]\r\n");
    valor.replace("    cUF             = 43", "    cUF             = 4X");
    const qsizetype i = total.indexOf("    vnf             = ");
    total.replace(i, total.indexOf('\r', i) - i, "    vnf             = 1.00");
    EXPECT_TRUE(confereDocumento(chave).contains(QStringLiteral("vOutraCoisa")));
    EXPECT_TRUE(confereDocumento(grupo).contains(QStringLiteral("GrupoNenhum")));
    EXPECT_TRUE(confereDocumento(valor).contains(QStringLiteral("cUF")));
    EXPECT_TRUE(confereDocumento(total).contains(QStringLiteral("vNF")));
}

class EsquemaDocumentos : public TextoNfeFixture {
protected:
    struct Caso {
        const char* nome;
        QVariantMap nota;                // over the plain NF-e below
        std::vector<QVariantMap> itens;  // over the plain item below
        QVariantMap config;              // over the normal-regime issuer
        std::function<void()> extra;
    };

    // An in-state sale of a normal-regime issuer of Porto Alegre to a workshop of Pelotas.
    static QVariantMap notaBase()
    {
        return {{"Modelo", 55}, {"nat_not", "VENDA"}, {"nro_serie_not", 1}, {"nro_not", "90"}, {"Dat_emi_not", "05/03/2024"},
                {"cfop_not", "5.102"}, {"finalidade_nfe", 1}, {"nom_not", "Oficina Cliente"}, {"cnpj_not", "11.444.777/0001-61"},
                {"IE_not", "1234567890"}, {"end_not", "Av. Brasil"}, {"desc_porc_com", "500"}, {"bai_not", "Centro"},
                {"uf_not", "RS"}, {"mun_not", "Pelotas"}, {"cep_not", "96010-000"}, {"fon_not", "(53) 3222-1111"}};
    }
    static QVariantMap itemBase(int n)
    {
        return {{"cod_pro", QString::number(100 + n)}, {"nom_pro", QStringLiteral("Peca %1").arg(n)}, {"cod_ncm", "84212300"},
                {"cfop_item", "5102"}, {"un_pro", "UN"}, {"qtd_pro", "2"}, {"vlr_uni_pro", "50"}, {"sub_tot_pro", "100.00"},
                {"st_pro", "000"}, {"icm_pro", "18"}, {"bc_icms", 100.0}, {"nro_item", n}, {"cod_mer", 100 + n},
                {"tipo_pis", "PISNT"}, {"pis_cst", 7}, {"tipo_cofins", "COFINSNT"}, {"cofins_cst", 7.0}};
    }

    TextoNota escreveCaso(const Caso& c)
    {
        reg.OpenFile();
        QVariantMap n = notaBase();
        for (auto it = c.nota.begin(); it != c.nota.end(); ++it) n.insert(it.key(), it.value());
        nota(9, n);
        int k = 0;
        for (const QVariantMap& extra : c.itens) {
            QVariantMap m = itemBase(++k);
            for (auto it = extra.begin(); it != extra.end(); ++it) m.insert(it.key(), it.value());
            item(9, m);
        }
        if (c.extra) c.extra();
        QVariantMap config = configuracao();
        for (auto it = c.config.begin(); it != c.config.end(); ++it) config.insert(it.key(), it.value());
        return escreve(9, config);
    }
    QString confere(const Caso& c)
    {
        const TextoNota t = escreveCaso(c);
        if (!t.ok()) return QStringLiteral("não escrito: ") + t.erro->texto();
        QByteArray xml;
        const QString r = confereDocumento(t.bytes, &xml);
        return r.isEmpty() ? r : r + QLatin1Char('\n') + QString::fromLatin1(t.bytes);
    }
};

TEST_F(EsquemaDocumentos, TodaSituacaoTributariaDaUmDocumentoValido)
{
    const QVariantMap st = {{"bc_icms_s", 150.0}, {"icm_pro_st", 18.0}, {"perc_adc_icms_subts", 50.0}};
    const QVariantMap simples = {{"COD_REG_TRIB", 1}};
    const QVariantMap dest = {{"icmsInter", 12.0}, {"icmsUfDest", 17.0}, {"fcpUfDest", 2.0}, {"icm_pro", "12"}, {"cfop_item", "6108"}};
    const auto junta = [](QVariantMap a, const QVariantMap& b) {
        for (auto it = b.begin(); it != b.end(); ++it) a.insert(it.key(), it.value());
        return a;
    };
    const std::vector<Caso> casos = {
        {"CST 00", {}, {{}}, {}, {}},
        {"CST 00 com FCP", {}, {{{"vlr_fcp", 2.0}, {"pFcp", 2.0}, {"bc_fcp", 100.0}}}, {}, {}},
        {"CST 10 com ST vazio", {}, {junta({{"st_pro", "010"}}, st)}, {}, {}},
        {"CST 10 com FCP ST", {}, {junta({{"st_pro", "010"}, {"vlr_fcp_st", 3.0}, {"pFcpSt", 2.0}, {"bc_fcp_st", 150.0}}, st)}, {}, {}},
        {"CST 20", {}, {{{"st_pro", "020"}, {"bc_icms", 60.0}, {"perc_red_icms", 40.0}, {"cBenef", "RS052001"}}}, {}, {}},
        {"CST 30", {}, {junta({{"st_pro", "030"}, {"bc_icms", 0.0}}, st)}, {}, {}},
        {"CST 40", {}, {{{"st_pro", "040"}, {"bc_icms", 0.0}, {"cBenef", "RS052001"}}}, {}, {}},
        {"CST 41", {}, {{{"st_pro", "041"}, {"bc_icms", 0.0}, {"cBenef", "RS052001"}}}, {}, {}},
        {"CST 50", {}, {{{"st_pro", "050"}, {"bc_icms", 0.0}, {"cBenef", "RS052001"}}}, {}, {}},
        {"CST 51 diferido", {}, {{{"st_pro", "051"}, {"pIcmsDif", 100.0}, {"cBenef", "RS052001"}}}, {}, {}},
        {"CST 60", {}, {{{"st_pro", "060"}, {"bc_icms", 0.0}, {"bc_icms_s", 1.0}, {"icm_pro_st", 17.0}}}, {}, {}},
        {"CST 70", {}, {junta({{"st_pro", "070"}, {"bc_icms", 60.0}, {"perc_red_icms", 40.0}, {"cBenef", "RS052001"}}, st)}, {}, {}},
        {"CST 90", {}, {{{"st_pro", "090"}, {"Aliq_Cred_Icms", 18.0}}}, {}, {}},
        {"CSOSN 101", {}, {{{"st_pro", "0101"}, {"Aliq_Cred_Icms", 2.5}}}, simples, {}},
        {"CSOSN 102", {}, {{{"st_pro", "0102"}}}, simples, {}},
        {"CSOSN 201", {}, {junta({{"st_pro", "0201"}, {"Aliq_Cred_Icms", 2.5}}, st)}, simples, {}},
        {"CSOSN 202", {}, {junta({{"st_pro", "0202"}}, st)}, simples, {}},
        {"CSOSN 500", {}, {{{"st_pro", "0500"}, {"bc_icms_s", 1.0}, {"icm_pro_st", 17.0}}}, simples, {}},
        {"CSOSN 900", {}, {{{"st_pro", "0900"}, {"Aliq_Cred_Icms", 18.0}}}, simples, {}},
        {"DIFAL a consumidor de outro estado",
         {{"cfop_not", "6.108"}, {"cnpj_not", "529.982.247-25"}, {"IE_not", ""}, {"uf_not", "SC"}, {"mun_not", "Joinville"},
          {"cep_not", "89201-000"}},
         {junta({{"bc_icms", 100.0}}, dest)}, {}, {}},
        {"IPI tributado", {}, {{{"ipi_vlr", 10.0}, {"ipi_aliq", 10.0}, {"cst_IPI", 50}}}, {}, {}},
        {"PIS e COFINS por aliquota",
         {}, {{{"tipo_pis", "PISALIQ"}, {"pis_cst", 1}, {"pis_vbc", 100.0}, {"pis_ppis", 1.65}, {"tipo_cofins", "COFINSALIQ"},
               {"cofins_cst", 1.0}, {"cofins_vbc", 100.0}, {"cofins_aliq", 7.6}}}, {}, {}},
        {"PIS e COFINS por quantidade",
         {}, {{{"tipo_pis", "PISQTDE"}, {"pis_cst", 3}, {"pis_qtdvnd", 2.0}, {"pis_aliq_real", 0.5}, {"tipo_cofins", "COFINSQTDE"},
               {"cofins_cst", 3.0}, {"cofins_qtdvnd", 2.0}, {"cofins_aliq_real", 1.5}}}, {}, {}},
        {"PIS e COFINS outras",
         {}, {{{"tipo_pis", "PISOUTR"}, {"pis_cst", 99}, {"pis_vbc", 100.0}, {"pis_ppis", 1.65}, {"tipo_cofins", "COFINSOUTR"},
               {"cofins_cst", 99.0}, {"cofins_vbc", 100.0}, {"cofins_aliq", 7.6}}}, {}, {}},
        {"servico com ISSQN",
         {}, {{}, {{"nom_pro", "Mao de obra"}, {"cfop_item", "5933"}, {"un_pro", "SV"}, {"iss_aliq", 2.0}, {"iss_vbc", 100.0},
                   {"iss_clisTserv", 1401.0}, {"bc_icms", 0.0}}}, {}, {}},
        {"desconto e frete rateados", {{"vlr_tot_pro_not", "300.00"}, {"vlr_desc_not", "10.00"}, {"vlr_fre_not", "7.00"}, {"vlr_seg_not", "1.00"}, {"vlr_out_not", "2.00"}},
         {{}, {}, {}}, {}, {}},
        {"tres parcelas", {}, {{}},{},
         [this] {
             linha(reg.tblFatura, {{"nota", 9}, {"data", QDate(2024, 4, 5)}, {"nro_fat", "90/1"}, {"valor_fat", 33.33}, {"crt_vinc", "F"}});
             linha(reg.tblFatura, {{"nota", 9}, {"data", QDate(2024, 5, 5)}, {"nro_fat", "90/2"}, {"valor_fat", 33.33}, {"crt_vinc", "F"}});
             linha(reg.tblFatura, {{"nota", 9}, {"data", QDate(2024, 6, 5)}, {"nro_fat", "90/3"}, {"valor_fat", 33.34}, {"crt_vinc", "F"}});
         }},
        {"devolucao com IPI devolvido",
         {{"finalidade_nfe", 4}, {"cfop_not", "5.202"}, {"nfp_ref", 1}, {"ser_nfp_ref", "MEMO"},
          {"notas_refer", QByteArray("REFNFE^" + kChaveNfe.toLatin1() + "^1\r\n")}},
         {{{"cfop_item", "5202"}, {"ipi_vlr", 10.0}, {"ipi_aliq", 10.0}, {"pDevol", 40.0}}}, {}, {}},
        {"exportacao",
         {{"cfop_not", "7.101"}, {"cod_pais", 5860}, {"nome_pais", "PARAGUAI"}, {"cnpj_not", "AB1234567"}, {"IE_not", ""},
          {"uf_not", "EX"}, {"mun_not", "EXTERIOR"}, {"cnpj_ent", "11.222.333/0001-81"}, {"uf_ent", "PR"}, {"end_ent", "Foz do Iguacu"},
          {"cid_ent", "Curitiba"}, {"bai_ent", "Centro"}},
         {{{"cfop_item", "7101"}, {"st_pro", "041"}, {"bc_icms", 0.0}}}, {}, {}},
        {"importacao",
         {{"cfop_not", "3.102"}, {"desc_senar", "IE"}, {"tpViaTransporte", 1}, {"tpIntermedio", 1}, {"cod_pais", 1600}, {"nome_pais", "CHINA"},
          {"cnpj_not", "CN913301008"}, {"IE_not", ""}, {"uf_not", "EX"}, {"mun_not", "EXTERIOR"}},
         {{{"cfop_item", "3102"}, {"cst_IPI", 3}, {"vlr_ii", 5.0}}}, {},
         [this] {
             for (const char* l : {"NDI=1234567890^dDi=01/02/2024^dDes=03/02/2024^nAdc=1^nSeq=1", "LD=Porto de Santos^uf=SP",
                                   "CEXP=EXP01", "CFAB=FAB01"})
                 linha(reg.tblObsCorpo, {{"nota", 9001}, {"observacao", l}});
         }},
        {"combustivel",
         {}, {{{"printAdc", true}, {"adc10", "123 VKQ E COMBUSTIVEL 123"}, {"adc2", "320102001"}, {"adc4", "0"}, {"adc5", "RS"},
               {"adc6", "43"}, {"adc7", "0"}, {"adc8", "100"}, {"adc9", "0"}, {"desc_anp", "GASOLINA C COMUM"}, {"cfop_item", "5656"},
               {"st_pro", "060"}, {"bc_icms", 0.0}}}, {}, {}},
        {"lotes de medicamento",
         {}, {{{"printAdc", true}, {"adc10", "123 VKQ [LOTES VENDA] 123"}}}, {},
         [this] {
             linha(reg.tblLotesMed, {{"nota", 9}, {"cod_mer", 101}, {"nro_item", 1}, {"nLote", "L1"}, {"qLote", 2.0},
                                         {"dFab", QDate(2024, 1, 1)}, {"dVal", QDate(2025, 1, 1)}, {"vpmc", 60.0},
                                         {"cProdAnvisa", "1234567890123"}, {"tipo_lote", "[MED]"}});
         }},
        {"CNPJ alfanumerico", {{"cnpj_not", "12.ABC.345/01DE-35"}}, {{}}, {}, {}},
        {"homologacao com o grupo de partilha zerado",
         {{"cfop_not", "6.102"}, {"uf_not", "SP"}, {"mun_not", "Campinas"}, {"cep_not", "13010-000"}},
         {{{"cfop_item", "6102"}, {"icm_pro", "12"}}}, {{"NRO_COPIAS2", 100}}, {}},
        {"DIFAL de emitente do Simples",
         {{"cfop_not", "6.108"}, {"cnpj_not", "529.982.247-25"}, {"IE_not", ""}, {"uf_not", "SC"}, {"mun_not", "Joinville"},
          {"cep_not", "89201-000"}},
         {junta({{"st_pro", "0102"}}, dest)}, simples, {}},
        {"observacao longa", {{"obs_Geral", QString(6000, QLatin1Char('x'))}}, {{}}, {}, {}},
        {"transportador e volumes",
         {{"t_fre_ct_not", "1"}, {"t_cnpj_not", "07.526.557/0001-00"}, {"t_nom_not", "Transportes Sul"}, {"t_end_not", "Rua A, 10"},
          {"t_mun_not", "Canoas"}, {"t_uf_mun_not", "RS"}, {"t_qtd_not", "3"}, {"t_esp_not", "Caixa"}, {"fon_not", "3222"}},
         {{}}, {}, {}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const QString r = confere(c);
        EXPECT_TRUE(r.isEmpty()) << c.nome << "\n" << r.toStdString();
        ++n;
    }
    EXPECT_GE(n, 30);
}

// Each PIS and COFINS situation goes to the group the layout lists it under, with its own code,
// whatever kind the nature names; a situation the layout has not stops the document.
TEST_F(EsquemaDocumentos, CadaSituacaoDoPisECofinsVaiAoSeuGrupo)
{
    struct CasoPc {
        const char* tipo; // the kind without "PIS"/"COFINS"
        int cst;
        const char* grupo; // "" : refused
        const char* cstEscrito;
        double valor; // vPIS written
    };
    const CasoPc casos[] = {
        {"ALIQ", 1, "Aliq", "01", 1.65}, {"ALIQ", 2, "Aliq", "02", 1.65},   {"QTDE", 3, "Qtde", "03", 1.00},
        {"NT", 4, "NT", "04", 0},        {"NT", 5, "NT", "05", 0},          {"NT", 6, "NT", "06", 0},
        {"NT", 7, "NT", "07", 0},        {"", 8, "NT", "08", 0},            {"OUTR", 9, "NT", "09", 0},
        {"OUTR", 49, "Outr", "49", 1.65}, {"ALIQ", 50, "Outr", "50", 1.65}, {"NT", 67, "Outr", "67", 0},
        {"OUTR", 70, "Outr", "70", 0},   {"OUTR", 75, "Outr", "75", 0},     {"OUTR", 98, "Outr", "98", 1.65},
        {"OUTR", 99, "Outr", "99", 1.65}, {"NT", 0, "NT", "07", 0},          {"", 0, "NT", "07", 0},
        {"ALIQ", 0, "", "", 0},          {"NT", 10, "", "", 0},             {"OUTR", 57, "", "", 0},
    };
    for (const CasoPc& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.cst));
        const Caso caso{"pis", {}, {{{"tipo_pis", QStringLiteral("PIS") + QLatin1String(c.tipo)}, {"pis_cst", c.cst}, {"pis_vbc", 100.0},
                                      {"pis_ppis", 1.65}, {"pis_qtdvnd", 2.0}, {"pis_aliq_real", 0.5},
                                      {"tipo_cofins", QStringLiteral("COFINS") + QLatin1String(c.tipo)}, {"cofins_cst", double(c.cst)},
                                      {"cofins_vbc", 100.0}, {"cofins_aliq", 7.6}, {"cofins_qtdvnd", 2.0}, {"cofins_aliq_real", 1.5}}},
                        {}, {}};
        if (!*c.grupo) {
            const TextoNota t = escreveCaso(caso);
            ASSERT_FALSE(t.ok());
            EXPECT_TRUE(t.erro->campo.startsWith(QStringLiteral("CST do COFINS"))) << t.erro->texto().toStdString();
            continue;
        }
        const QString r = confere(caso);
        EXPECT_TRUE(r.isEmpty()) << r.toStdString();
        const DocumentoNfe d = leDocumento(escreveCaso(caso).bytes);
        const NoNfe* imposto = d.infNFe->filho(QStringLiteral("det"))->filho(QStringLiteral("imposto"));
        for (const char* tributo : {"PIS", "COFINS"}) {
            const NoNfe* g = imposto->filho(QLatin1String(tributo))->filhos.front().get();
            EXPECT_EQ(g->nome, QLatin1String(tributo) + QLatin1String(c.grupo));
            EXPECT_EQ(g->texto(QStringLiteral("CST")), QLatin1String(c.cstEscrito));
        }
        EXPECT_DOUBLE_EQ(imposto->num(QStringLiteral("PIS/") + imposto->filho(QStringLiteral("PIS"))->filhos.front()->nome + QStringLiteral("/vPIS")), c.valor);
    }
}

// The destination state's share of an interstate sale to a final consumer: base x the rate
// difference, the poverty fund over the same base, each total the sum of its items; equal rates
// still carry the group (all 0); a rate that is no interstate one stops the document; a
// registered buyer carries no group.
TEST_F(EsquemaDocumentos, PartilhaDoIcmsComOEstadoDeDestino)
{
    const QVariantMap consumidor = {{"cfop_not", "6.108"}, {"cnpj_not", "529.982.247-25"}, {"IE_not", ""}, {"uf_not", "SC"},
                                    {"mun_not", "Joinville"}, {"cep_not", "89201-000"}, {"indFinal", "Consumo"}};
    const auto item = [](double base, double inter, double dest, double fcp) {
        return QVariantMap{{"cfop_item", "6108"}, {"icm_pro", "12"}, {"bc_icms", base}, {"icmsInter", inter}, {"icmsUfDest", dest}, {"fcpUfDest", fcp}};
    };
    struct CasoDifal {
        const char* nome;
        QVariantMap nota;
        std::vector<QVariantMap> itens;
        double vDest, vFcp; // the totals; -1: no group
    };
    QVariantMap contribuinte = consumidor;
    contribuinte.insert("cnpj_not", "11.444.777/0001-61");
    contribuinte.insert("IE_not", "2504567891");
    contribuinte.insert("indFinal", "Revenda");
    const CasoDifal casos[] = {
        {"dois itens com FCP", consumidor, {item(100, 12, 17, 2), item(55.55, 12, 17, 2)}, 7.78, 3.11},
        {"aliquota 7 sem FCP", consumidor, {item(200, 7, 17, 0)}, 20.00, 0},
        {"aliquotas iguais", consumidor, {item(100, 12, 12, 0)}, 0, 0},
        {"contribuinte", contribuinte, {item(100, 12, 17, 2)}, -1, -1},
    };
    for (const CasoDifal& c : casos) {
        SCOPED_TRACE(c.nome);
        const Caso caso{c.nome, c.nota, c.itens, {}, {}};
        const QString r = confere(caso);
        EXPECT_TRUE(r.isEmpty()) << r.toStdString();
        const DocumentoNfe d = leDocumento(escreveCaso(caso).bytes);
        const NoNfe* tot = d.infNFe->filho(QStringLiteral("total"))->filho(QStringLiteral("ICMSTot"));
        int comGrupo = 0;
        for (const NoNfe* det : d.infNFe->todos(QStringLiteral("det")))
            if (det->filho(QStringLiteral("imposto"))->filho(QStringLiteral("ICMSUFDest"))) ++comGrupo;
        if (c.vDest < 0) {
            EXPECT_EQ(comGrupo, 0);
            EXPECT_TRUE(tot->texto(QStringLiteral("vICMSUFDest")).isEmpty());
            continue;
        }
        EXPECT_EQ(comGrupo, int(c.itens.size()));
        EXPECT_EQ(tot->texto(QStringLiteral("vICMSUFDest")), QString::number(c.vDest, 'f', 2));
        EXPECT_EQ(tot->texto(QStringLiteral("vFCPUFDest")), QString::number(c.vFcp, 'f', 2));
        EXPECT_EQ(tot->texto(QStringLiteral("vICMSUFRemet")), QStringLiteral("0.00"));
    }
    const TextoNota t = escreveCaso({"interestadual 17", consumidor, {item(100, 17, 20, 0)}, {}, {}});
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.erro->campo, QStringLiteral("% ICMS para fora do estado (item 1)"));
}

// A return carries the share of the goods returned, never the IPI rate: the one the filler
// found, else the whole; above 100 % the document stops.
TEST_F(EsquemaDocumentos, DevolucaoLevaOPercentualDevolvido)
{
    const QVariantMap devolucao = {{"finalidade_nfe", 4}, {"cfop_not", "5.202"}, {"nfp_ref", 1}, {"ser_nfp_ref", "MEMO"},
                                   {"notas_refer", QByteArray("REFNFE^" + kChaveNfe.toLatin1() + "^1\r\n")}};
    const auto item = [](const QVariant& pDevol) {
        QVariantMap m{{"cfop_item", "5202"}, {"ipi_vlr", 4.0}, {"ipi_aliq", 10.0}};
        if (pDevol.isValid()) m.insert("pDevol", pDevol);
        return m;
    };
    for (const auto& [pDevol, escrito] : {std::pair{QVariant(40.0), "40.00"}, std::pair{QVariant(), "100.00"}}) {
        const Caso caso{"devolucao", devolucao, {item(pDevol)}, {}, {}};
        const QString r = confere(caso);
        EXPECT_TRUE(r.isEmpty()) << r.toStdString();
        const DocumentoNfe d = leDocumento(escreveCaso(caso).bytes);
        const NoNfe* det = d.infNFe->filho(QStringLiteral("det"));
        EXPECT_EQ(det->texto(QStringLiteral("impostoDevol/pDevol")), QLatin1String(escrito));
        EXPECT_EQ(det->texto(QStringLiteral("impostoDevol/IPI/vIPIDevol")), QStringLiteral("4.00"));
    }
    // A sale writes no returned share at all.
    const DocumentoNfe venda = leDocumento(escreveCaso({"venda", {}, {item(40.0)}, {}, {}}).bytes);
    EXPECT_EQ(venda.infNFe->filho(QStringLiteral("det"))->filho(QStringLiteral("impostoDevol")), nullptr);
    const TextoNota t = escreveCaso({"acima de 100", devolucao, {item(150.0)}, {}, {}});
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.erro->campo, QStringLiteral("Percentual de mercadoria devolvida (item 1)"));
}

// The card data of a payment belong to its card group: with the payment rows, and for
// instalments charged to a card; an instalment carries none.
TEST_F(EsquemaDocumentos, DadosDoCartaoNoGrupoDoPagamento)
{
    const auto parcelas = [this] {
        for (int k = 1; k <= 2; ++k)
            linha(reg.tblFatura, {{"nota", 9}, {"data", QDate(2024, 3 + k, 5)}, {"nro_fat", QStringLiteral("90/%1").arg(k)}, {"valor_fat", 50.0},
                                  {"crt_vinc", "T"}, {"crt_cnpj", "01.027.058/0001-91"}, {"crt_tBand", "2"}, {"crt_cAut", "A1B2C3"}});
    };
    const Caso semPagamentos{"parcelas no cartao", {}, {{}}, {}, parcelas};
    const Caso comPagamento{"pagamento em cartao", {}, {{}}, {}, [this, parcelas] {
                                parcelas();
                                linha(reg.tblPagamentos, {{"nota", 9}, {"valor_troco", 0.0}, {"for_pag", 3}, {"valor_pago", 100.0}});
                            }};
    for (const Caso& c : {semPagamentos, comPagamento}) {
        SCOPED_TRACE(c.nome);
        const QString r = confere(c);
        EXPECT_TRUE(r.isEmpty()) << r.toStdString();
        const DocumentoNfe d = leDocumento(escreveCaso(c).bytes);
        const NoNfe* detPag = d.infNFe->filho(QStringLiteral("pag"))->filho(QStringLiteral("detPag"));
        EXPECT_EQ(detPag->texto(QStringLiteral("tPag")), QStringLiteral("03"));
        EXPECT_EQ(detPag->texto(QStringLiteral("card/CNPJ")), QStringLiteral("01027058000191"));
        EXPECT_EQ(detPag->texto(QStringLiteral("card/tBand")), QStringLiteral("02"));
        EXPECT_EQ(detPag->texto(QStringLiteral("card/cAut")), QStringLiteral("A1B2C3"));
        for (const NoNfe* dup : d.infNFe->filho(QStringLiteral("cobr"))->todos(QStringLiteral("dup"))) EXPECT_EQ(dup->filhos.size(), 3u);
    }
}

// An operation with another country names a recipient abroad: one in Brazil stops the document
// (it would go out with its CNPJ where the foreign document is required).
TEST_F(EsquemaDocumentos, OperacaoComOExteriorParaDestinatarioDoBrasilPara)
{
    for (const char* cfop : {"3.102", "7.101"}) {
        SCOPED_TRACE(cfop);
        const TextoNota t = escreveCaso({"exterior", {{"cfop_not", cfop}}, {{{"cfop_item", QString::fromLatin1(cfop).remove(QLatin1Char('.'))}}}, {}, {}});
        ASSERT_FALSE(t.ok());
        EXPECT_EQ(t.erro->campo, QStringLiteral("País do destinatário"));
    }
}

} // namespace
