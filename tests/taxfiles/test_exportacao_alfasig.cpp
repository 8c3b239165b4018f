// The sectioned export for the outside fiscal system, run through its driver over staged rows
// on real databases and real files. The format has no published layout: every section written is
// compared field by field with the table below, typed from the format's own description (keys in
// order, widths, number masks, dates), and the heads and closing lines of each file are checked.
#include "FrameFixture.h"

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmClientes.h>
#include <platform/db/MemTable.h>
#include <platform/os/Drives.h>
#include <taxfiles/sectioned/ExportacaoAlfasig.h>
#include <taxfiles/sped/frmEFDGerarPisCofins.h>
#include <taxfiles/writers/frmEFD_PC_Txt.h>
#include <taxfiles/writers/rules/AcumuladoresEfd.h>
#include <taxfiles/writers/rules/TabelasTrabalhoEfd.h>
#include <tests/support/Fiacao.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vk::test;
using namespace vk::efd;

namespace {

// ---- The format's sections: key, then its format: "cN" cut to N, "f" free, "mN" N decimals,
// "m" a whole number, "d" a date DDMMAAAA (or empty).
struct Campo {
    const char* chave;
    const char* formato;
};
using Layout = std::vector<Campo>;

const Layout kParticipante = {{"__COD_ORIG", "c60"}, {"NOME", "f"}, {"COD_PAIS", "c5"}, {"CNPJ", "c14"}, {"CPF", "c11"},
                              {"IE", "c14"},         {"COD_MUN", "f"}, {"ENDERECO", "c60"}, {"COMPL", "c60"}, {"BAIRRO", "c60"}};
const Layout kProduto = {{"__COD_ORIG", "f"}, {"DESCR_ITEM", "f"}, {"COD_BARRA", "f"}, {"UNID_INV", "c6"},
                         {"__DESCR_UNID", "f"}, {"TIPO_ITEM", "c2"}, {"COD_NCM", "c8"}, {"ALIQ_ICMS", "m2"}};
const Layout kItemComb = {{"__COD_ORIG", "f"}, {"DESCR_ITEM", "f"}, {"COD_BARRA", "f"}, {"UNID_INV", "c6"}, {"__DESCR_UNID", "f"},
                          {"TIPO_ITEM", "c2"}, {"COD_NCM", "f"}, {"EX_IPI", "f"}, {"COD_GEN", "c2"}, {"COD_LST", "f"}, {"ALIQ_ICMS", "m2"}};

Layout junta(std::initializer_list<Layout> partes)
{
    Layout r;
    for (const Layout& p : partes) r.insert(r.end(), p.begin(), p.end());
    return r;
}

const std::map<QString, Layout>& secoes()
{
    static const std::map<QString, Layout> s = {
        {"[NOTA]", {{"IND_OPER", "c1"}, {"IND_EMIT", "c1"}, {"COD_MOD", "c2"}, {"COD_SIT", "c2"}, {"SER", "c3"}, {"NUM_DOC", "c9"},
                    {"CHV_NFE", "c44"}, {"DT_DOC", "d"}, {"DT_E_S", "d"}, {"VL_DOC", "m2"}, {"IND_PGTO", "c1"}, {"VL_DESC", "m2"},
                    {"VL_ABAT_NT", "m2"}, {"VL_MERC", "m2"}, {"IND_FRT", "c1"}, {"VL_FRT", "m2"}, {"VL_SEG", "m2"}, {"VL_OUT_DA", "m2"},
                    {"VL_BC_ICMS", "m2"}, {"VL_ICMS", "m2"}, {"VL_BC_ICMS_ST", "m2"}, {"VL_ICMS_ST", "m2"}, {"VL_IPI", "m2"},
                    {"VL_PIS", "m2"}, {"VL_COFINS", "m2"}, {"VL_PIS_ST", "m2"}, {"VL_COFINS_ST", "m2"}}},
        {"[CLIENTE_FORNECEDOR]", junta({kParticipante, {{"__UF", "c2"}}})},
        {"[CLIENTE_FORNEC_SERV]", junta({kParticipante, {{"__UF", "c2"}}})},
        {"[TRANSP_VOL]", kParticipante},
        {"[INFCOMPL]", {{"COD_INF", "c6"}, {"TXT", "f"}, {"TXT_COMPL", "f"}}},
        {"[INFCOMPL_NF_SERV]", {{"COD_INF", "c6"}, {"TXT", "f"}, {"TXT_COMPL", "f"}}},
        {"[FAT]", {{"IND_EMIT", "c1"}, {"IND_TIT", "c2"}, {"NUM_TIT", "f"}, {"QTD_PARC", "f"}, {"VL_TIT", "m2"}}},
        {"[DUP]", {{"NUM_PARC", "f"}, {"DT_VCTO", "d"}, {"VL_PARC", "m2"}}},
        {"[VOL]", {{"VEIC_ID", "c7"}, {"QTD_VOL", "m"}, {"PESO_BRT", "m2"}, {"PESO_LIQ", "m2"}, {"UF_ID", "c2"}}},
        {"[ITEM]", {{"__COD_ORIG", "f"},     {"DESCR_COMPL", "c60"},  {"QTD", "m3"},         {"UNID", "c6"},
                    {"__DESCR_UNID", "f"},   {"VL_ITEM", "m2"},       {"VL_DESC", "m2"},     {"IND_MOV", "c1"},
                    {"CST_ICMS", "f"},       {"CFOP", "c4"},          {"__DESCR_NAT", "f"},  {"VL_BC_ICMS", "m2"},
                    {"ALIQ_ICMS", "m2"},     {"VL_ICMS", "m2"},       {"VL_BC_ICMS_ST", "m2"}, {"ALIQ_ST", "m2"},
                    {"VL_ICMS_ST", "m2"},    {"IND_APUR", "c1"},      {"CST_IPI", "c2"},     {"VL_BC_IPI", "m2"},
                    {"ALIQ_IPI", "m2"},      {"VL_IPI", "m2"},        {"CST_PIS", "f"},      {"VL_BC_PIS", "m2"},
                    {"ALIQ_PIS", "m4"},      {"VL_PIS", "m2"},        {"CST_COFINS", "f"},   {"VL_BC_COFINS", "m2"},
                    {"ALIQ_COFINS", "m4"},   {"VL_COFINS", "m2"},     {"__VL_SEG", "m2"},    {"__VL_FRETE", "m2"},
                    {"__VL_OUTR", "m2"},     {"__VL_RED_BC", "m2"}}},
        {"[PROD]", kProduto},
        {"[PROD_NF_SERV]", kProduto},
        {"[VEIC]", {{"IND_VEI_OPER", "c1"}, {"CHASSI_VEIC", "f"}}},
        {"[MED]", {{"LOTE_MED", "f"}, {"QTD_ITEM", "m3"}, {"DT_FAB", "d"}, {"DT_VAL", "d"}, {"IND_MED", "c1"}, {"TP_PROD", "c1"},
                   {"VL_TAB_MAX", "m2"}}},
        {"[NF_SERV]", {{"IND_OPER", "c1"}, {"IND_EMIT", "c1"}, {"COD_SIT", "c2"}, {"SER", "f"}, {"NUM_DOC", "f"}, {"CHV_NFSE", "f"},
                       {"DT_DOC", "d"}, {"DT_EXE_SERV", "d"}, {"VL_DOC", "m2"}, {"IND_PGTO", "c1"}, {"VL_DESC", "m2"},
                       {"VL_BC_PIS", "m2"}, {"VL_PIS", "m2"}, {"VL_BC_COFINS", "m2"}, {"VL_COFINS", "m2"}, {"VL_PIS_RET", "m2"},
                       {"VL_COFINS_RET", "m2"}, {"VL_ISS", "m2"}}},
        {"[ITEM_NF_SERV]", {{"__COD_ORIG", "f"}, {"DESCR_COMPL", "c60"}, {"VL_ITEM", "m2"}, {"VL_DESC", "m2"}, {"CST_PIS", "f"},
                            {"VL_BC_PIS", "m2"}, {"ALIQ_PIS", "m4"}, {"VL_PIS", "m2"}, {"CST_COFINS", "f"}, {"VL_BC_COFINS", "m2"},
                            {"ALIQ_COFINS", "m4"}, {"VL_COFINS", "m2"}}},
        {"[EQUIPAMENTO_ECF]", {{"COD_MOD", "c2"}, {"ECF_MOD", "c20"}, {"ECF_FAB", "c20"}, {"ECF_CX", "c3"}}},
        {"[REDUCAOZ]", {{"DT_DOC", "d"}, {"CRO", "c3"}, {"CRZ", "c6"}, {"NUM_COO_FIN", "c6"}, {"GT_FIN", "m2"}, {"VL_BRT", "m2"}}},
        {"[PIS_COFINS_TOT]", {{"VL_PIS", "m2"}, {"VL_COFINS", "m2"}}},
        {"[TOT_PARC_REDZ]", {{"COD_TOT_PAR", "c7"}, {"VLR_ACUM_TOT", "m2"}}}, // NR_TOT (c2) for a "T" total
        {"[ITENS_RED_Z]", {{"__COD_ORIG", "f"}, {"DESCR_ITEM", "f"}, {"UNID", "c6"}, {"__DESCR_UNID", "f"}, {"UNID_INV", "c6"},
                           {"__DESCR_UNID_INV", "f"}, {"TIPO_ITEM", "c2"}, {"COD_NCM", "f"}, {"COD_GEN", "c2"}, {"ALIQ_ICMS", "m2"},
                           {"QTD", "m3"}, {"VL_ITEM", "m2"}, {"VL_PIS", "m2"}, {"VL_COFINS", "m2"}, {"__CST_ICMS", "f"},
                           {"__CFOP", "f"}, {"__CST_PIS", "f"}, {"__VL_BC_ICMS", "m2"}, {"__ALIQ_ICMS", "m2"}, {"__VL_ICMS", "m2"},
                           {"__VL_BC_PIS", "m2"}, {"__ALIQ_PIS", "m4"}, {"__CST_COFINS", "f"}, {"__VL_BC_COFINS", "m2"},
                           {"__ALIQ_COFINS", "m4"}}},
        {"[DOC_FISC_EMIT_ECF]", {{"COD_MOD", "c2"}, {"COD_SIT", "c2"}, {"NUM_DOC", "c6"}, {"DT_DOC", "d"}, {"VL_DOC", "m2"},
                                 {"VL_PIS", "m2"}, {"VL_COFINS", "m2"}, {"CPF_CNPJ", "f"}, {"NOM_ADQ", "f"}}},
        {"[ITENS_DOC_FISC_EMIT_ECF]",
         {{"QTD", "m3"}, {"QTD_CANC", "f"}, {"UNID", "c6"}, {"VL_ITEM", "m2"}, {"__VL_ICMS", "m2"}, {"CST_ICMS", "f"}, {"CFOP", "c4"},
          {"ALIQ_ICMS", "m2"}, {"VL_PIS", "m2"}, {"VL_COFINS", "m2"}, {"__DESCR_UNID", "f"}, {"__COD_ORIG", "f"}, {"DESCR_ITEM", "f"},
          {"COD_BARRA", "f"}, {"UNID_INV", "c6"}, {"__DESCR_UNID_INV", "f"}, {"TIPO_ITEM", "c2"}, {"COD_NCM", "f"}, {"EX_IPI", "f"},
          {"COD_GEN", "c2"}, {"COD_LST", "f"}, {"ALIQ_ICMS", "m2"}, {"__ALIQ_ICMS", "m2"}, {"__VL_BC_ICMS", "m2"}, {"__CST_PIS", "f"},
          {"__VL_BC_PIS", "m2"}, {"__ALIQ_PIS", "m4"}, {"__CST_COFINS", "f"}, {"__VL_BC_COFINS", "m2"}, {"__ALIQ_COFINS", "m4"}}},
        {"[BOMBAS]", {{"SERIE", "f"}, {"FABRICANTE", "f"}, {"MODELO", "f"}, {"TIPO_MEDICAO", "f"}}},
        {"[LACRES_BOMBA]", {{"NUM_LACRE", "f"}, {"DT_APLICACAO", "d"}}},
        {"[BICOS_BOMBA]", junta({{{"NUM_BICO", "f"}, {"NUM_TANQUE", "f"}}, kItemComb})},
        {"[MOV_COMB]", junta({{{"DT_FECH", "d"}, {"ESTQ_ABERT", "m3"}, {"VOL_ENTR", "m3"}, {"VAL_AJ_PERDA", "m3"}, {"VAL_AJ_GANHO", "m3"},
                               {"FECH_FISICO", "m3"}},
                              kItemComb,
                              {{"COD_COMB", "f"}}})},
        {"[MOV_COMB_TANQUE]", {{"NUM_TANQUE", "f"}, {"ESTQ_ABERT", "m3"}, {"VOL_ENTR", "m3"}, {"VAL_AJ_PERDA", "m3"}, {"VAL_AJ_GANHO", "m3"},
                               {"FECH_FISICO", "m3"}}},
        {"[VOL_VENDAS]", {{"NUM_BICO", "f"}, {"VAL_FECHA", "m3"}, {"VAL_ABERT", "m3"}, {"VAL_AFERI", "m3"}}},
        {"[PLANO_CONTAS]", {{"DT_ALT", "c8"}, {"COD_NAT_CC", "c2"}, {"IND_CTA", "c1"}, {"NIVEL", "c1"}, {"COD_CTA", "f"}, {"NOME_CTA", "f"}}},
        {"[ITENS_INVENTARIO]", {{"UNID", "c6"}, {"QTD", "m3"}, {"VL_UNIT", "m6"}, {"VL_ITEM", "m2"}, {"IND_PROP", "f"}, {"COD_CTA", "f"},
                                {"__COD_ORIG", "f"}, {"DESCR_ITEM", "f"}, {"COD_BARRA", "f"}, {"__DESCR_UNID", "f"}, {"TIPO_ITEM", "c2"},
                                {"COD_NCM", "f"}, {"ALIQ_ICMS", "m2"}}},
        {"[REC_BRUTA_MENSAL]", {{"REC_BRU_NCUM_TRIB_MI", "m2"}, {"REC_BRU_NCUM_NT_MI", "m2"}, {"REC_BRU_NCUM_EXP", "m2"},
                                {"REC_BRU_CUM", "m2"}, {"REC_BRU_TOTAL", "m2"}}},
        {"[DETAL_REC_ISENTAS_OUTR_PIS]", {{"__CST_PIS", "c2"}, {"NAT_REC", "c3"}, {"VL_REC", "m2"}}},
        {"[DETAL_REC_ISENTAS_OUTR_COFINS]", {{"__CST_COFINS", "c2"}, {"NAT_REC", "c3"}, {"VL_REC", "m2"}}},
    };
    return s;
}

// The head-only lines of the format.
const QStringList kCabecas = {"[NOTAS]", "[INICIO]", "[SERVICOS_S_ICMS]", "[AJUSTES]", "[OUTRASINF]", "[CONTABILIDADE]", "[INVENTARIO]"};

struct LinhaLida {
    QString secao;
    QStringList chaves;
    QMap<QString, QString> valor; // the first value of each key
    QStringList valores;
};

// Splits "[SEC]K = v|K = v" and checks it against the table: every key in order, every value
// in its format. A participant or item block that was not found leaves a bare head.
LinhaLida confere(const QString& linha)
{
    LinhaLida l;
    const qsizetype fim = linha.indexOf(QLatin1Char(']'));
    EXPECT_TRUE(linha.startsWith(QLatin1Char('[')) && fim > 0) << linha.toStdString();
    l.secao = linha.left(fim + 1);
    const QString resto = linha.mid(fim + 1);
    if (resto.isEmpty()) return l;
    if (l.secao == QLatin1String("[EMPRESA]")) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,14}\\|$")).match(resto).hasMatch()) << linha.toStdString();
        return l;
    }
    // A free field keeps a "|" of its value: a piece without " = " belongs to the field before it.
    QStringList campos;
    for (const QString& pedaco : resto.split(QLatin1Char('|'))) {
        if (pedaco.contains(QStringLiteral(" = ")) || campos.isEmpty())
            campos << pedaco;
        else
            campos.last() += QLatin1Char('|') + pedaco;
    }
    for (const QString& campo : campos) {
        const qsizetype eq = campo.indexOf(QStringLiteral(" = "));
        EXPECT_GT(eq, 0) << linha.toStdString();
        const QString k = campo.left(eq), v = campo.mid(eq + 3);
        l.chaves << k;
        l.valores << v;
        if (!l.valor.contains(k)) l.valor[k] = v;
    }
    const auto it = secoes().find(l.secao);
    if (it == secoes().end()) {
        ADD_FAILURE() << "section not in the format: " << linha.toStdString();
        return l;
    }
    Layout esperado = it->second;
    // The participant block in its other forms.
    if (l.secao.startsWith(QLatin1String("[CLIENTE_FORNEC")) && l.chaves.size() == 5)
        esperado = {{"__COD_ORIG", "c60"}, {"NOME", "f"}, {"COD_PAIS", "c5"}, {"ENDERECO", "c60"}, {"__UF", "c2"}};
    if (l.secao == QLatin1String("[TOT_PARC_REDZ]"))
        esperado = {{"COD_TOT_PAR", "c7"}, {"VLR_ACUM_TOT", "m2"}};
    QStringList chaves;
    for (const Campo& c : esperado) chaves << QLatin1String(c.chave);
    if (l.secao == QLatin1String("[TOT_PARC_REDZ]") && l.chaves.size() == 3) {
        chaves << QStringLiteral("NR_TOT");
        esperado.push_back({"NR_TOT", "c2"});
    }
    EXPECT_EQ(l.chaves, chaves) << linha.toStdString();
    for (int i = 0; i < std::min<int>(int(esperado.size()), int(l.valores.size())); ++i) {
        const QString f = QLatin1String(esperado[i].formato), v = l.valores[i];
        bool ok = true;
        if (f.startsWith(QLatin1Char('c')))
            ok = v.size() <= f.mid(1).toInt() && v == v.trimmed();
        else if (f == QLatin1String("m"))
            ok = QRegularExpression(QStringLiteral("^\\d+$")).match(v).hasMatch();
        else if (f.startsWith(QLatin1Char('m')))
            ok = QRegularExpression(QStringLiteral("^\\d+,\\d{%1}$").arg(f.mid(1))).match(v).hasMatch() || v.isEmpty();
        else if (f == QLatin1String("d"))
            ok = v.isEmpty() || QRegularExpression(QStringLiteral("^\\d{8}$")).match(v).hasMatch();
        EXPECT_TRUE(ok) << l.secao.toStdString() << " " << esperado[i].chave << " = '" << v.toStdString() << "' not " << esperado[i].formato;
    }
    return l;
}

class ExportacaoAlfasigTeste : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        w = std::make_unique<TFrmEFD_PC_Txt>(ctx(), *sped);
        w->Open_File();
        nfe->dtmConectBanco(true);
        CreateTableTmp(*nfe);
        for (const auto& [a, n] : {std::pair{"UN", "Unidade"}, {"L", "Litro"}, {"KG", "Quilograma"}})
            nfe->INSERTFILE(QStringLiteral("UNIDADE_MEDIDA"), {QStringLiteral("APE_UNI"), QLatin1String(a), QStringLiteral("NOM_UNI"), QLatin1String(n)});
        auto& p = w->parametros;
        p.CnpjEmpresa = QStringLiteral("11.222.333/0001-81");
        p.UfEmpresa = QStringLiteral("SC");
        p.DataInicial = QDate(2024, 3, 1);
        p.DataFinal = QDate(2024, 3, 31);
        p.Perfil = QStringLiteral("A");
        p.ind_aprop_cred = QStringLiteral("1 - Apropriação direta");
        p.IcmsRateioDespesas = false;
        x = std::make_unique<ExportacaoAlfasig>(*w, *sped);
        x->mostraErro = [this](const QString& t) { erros << t; };
        x->avisa = [this](const QString& t) { avisos << t; };
        x->perguntaUnidade = [](const QString&) { return std::optional<QString>(QStringLiteral("Peça")); };
        pasta = dir.path() + QStringLiteral("/Emp/-Fil/");
        QDir().mkpath(pasta);
    }
    void TearDown() override
    {
        x.reset();
        w->Close_File();
        w.reset();
        FrameFixture::TearDown();
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    static void add(vk::db::MemTable& t, const QVariantMap& valores)
    {
        t.Append();
        for (auto it = valores.begin(); it != valores.end(); ++it) t.FieldByName(it.key()).setValue(it.value());
        t.Post();
    }
    void gera(const QString& tipo = QStringLiteral("PC"), bool criaNovo = true, bool st = true)
    {
        x->GeraFile_Alfasig(pasta, tipo, false, criaNovo, false, st);
    }
    QString base() const { return QStringLiteral("EFD11222333000181#01032024_31032024.txt"); }
    QString arquivo(const QString& prefixo) const { return pasta + prefixo + base(); }
    QString arquivoPc() const { return dir.path() + QStringLiteral("/Emp_PISCOFINS/-Fil/") + base(); }
    QStringList linhas(const QString& caminho) const { return linhasDe(le(caminho)); }
    // Every line of a file checked against the format; the lines of one section.
    std::vector<LinhaLida> lidas(const QString& caminho, const QString& secao = QString()) const
    {
        std::vector<LinhaLida> r;
        for (const QString& l : linhas(caminho)) {
            if (l == QLatin1String(" ") || l.isEmpty() || kCabecas.contains(l)) continue;
            LinhaLida lida = confere(l);
            if (secao.isEmpty() || lida.secao == secao) r.push_back(lida);
        }
        return r;
    }
    // The sections of a file between its head and its closing blank line, in order.
    QString secoesDoArquivo(const QString& caminho, const QString& cabeca) const
    {
        const QStringList l = linhas(caminho);
        if (l.size() < 2) return QString();
        EXPECT_EQ(l.first(), cabeca);
        EXPECT_EQ(l.last(), QStringLiteral(" "));
        QStringList ordem;
        for (const QString& k : l.mid(1, l.size() - 2)) ordem << k.section(QLatin1Char(']'), 0, 0) + QLatin1Char(']');
        return ordem.join(QLatin1Char(' '));
    }
    void produtoStaged(const QString& cod, const QString& ncm = QStringLiteral("22071000"))
    {
        add(w->registros.tblB_0200, {{"cod_Item", cod}, {"desc_item", "Etanol | hidratado"}, {"cod_bar", "7891000315507"},
                                     {"unid_inv", "L"}, {"tipo_item", 0}, {"cod_ncm", ncm}, {"aliq_icms", "17"}, {"cod_nat_rec", 0}});
    }

    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    QTemporaryDir dir;
    QString pasta;
    std::unique_ptr<TFrmEFD_PC_Txt> w;
    std::unique_ptr<ExportacaoAlfasig> x;
    QStringList erros, avisos;
};

TEST(ArquivosAlfasig, NamesTheFileSetAndRefusesAShortFolder)
{
    const ArquivosAlfasig a =
        ArquivosAlfasig::monta(QStringLiteral("C:\\Dados\\Emp\\-Fil"), QStringLiteral("11.222.333/0001-81"), QDate(2024, 2, 1), QDate(2024, 2, 29));
    EXPECT_EQ(a.base, QStringLiteral("EFD11222333000181#01022024_29022024.txt"));
    EXPECT_EQ(a.pasta, QStringLiteral("C:\\Dados\\Emp\\-Fil\\"));
    EXPECT_EQ(a.pastaPisCofins, QStringLiteral("C:\\Dados\\Emp_PISCOFINS\\-Fil\\"));
    EXPECT_EQ(a.pisCofins, QStringLiteral("C:\\Dados\\Emp_PISCOFINS\\-Fil\\EFD11222333000181#01022024_29022024.txt"));
    EXPECT_EQ(a.notas, QStringLiteral("C:\\Dados\\Emp\\-Fil\\NF_EFD11222333000181#01022024_29022024.txt"));
    EXPECT_EQ(a.cupons.section(QLatin1Char('\\'), -1), QStringLiteral("CF_") + a.base);
    EXPECT_EQ(a.inventario.section(QLatin1Char('\\'), -1), QStringLiteral("IN_") + a.base);
    EXPECT_EQ(a.combustivel.section(QLatin1Char('\\'), -1), QStringLiteral("OC_") + a.base);
    EXPECT_EQ(a.marcador, a.pasta + a.base);
    struct {
        const char* pasta;
        bool recusa;
    } casos[] = {{"", true}, {"   ", true}, {"C:\\", true}, {"C:\\ab", true}, {"C:\\ab\\", true}, {"C:\\abc", false}, {"/tmp/x/-Fil/", false}};
    for (const auto& c : casos) {
        const QString m = recusaPastaAlfasig(QLatin1String(c.pasta));
        EXPECT_EQ(!m.isEmpty(), c.recusa) << c.pasta;
        if (c.recusa && QByteArray(c.pasta).trimmed().size() > 0) {
            EXPECT_TRUE(m.contains(QLatin1String(c.pasta))) << m.toStdString();
        }
    }
}

TEST_F(ExportacaoAlfasigTeste, GoodsNotesWriteEverySectionInTheFormat)
{
    auto& r = w->registros;
    add(r.tblB_0150, {{"cod_part", "F1"}, {"nome", "Posto | Ltda"}, {"cod_pais", 1058}, {"cnpj", "11222333000181"}, {"ie", "25.123.456-7"},
                      {"cod_mun_ibge", "4205407"}, {"endereco", "Rua B"}, {"bairro", "Centro"}, {"uf", "SC"}});
    add(r.tblB_0150, {{"cod_part", "T1"}, {"nome", "Transportes"}, {"cod_pais", 1058}, {"cnpj", "11444777000161"}, {"uf", "PR"}});
    add(r.tblB_0450, {{"cod_inf", "1"}, {"txt", QString(250, QLatin1Char('a')) + QStringLiteral("bbbbbXYZ\r\nW")}});
    add(r.tblB_0400, {{"cod_nat_cfop", "5"}, {"desc", QString::fromUtf8("Venda | mercadoria çã € ő")}});
    produtoStaged(QStringLiteral("10"));
    // Model 01 with instalments, volumes and carrier; model 55 with the same; model 65 without participant; a 55 without participant.
    int control = 0;
    for (const auto& [num, mod, part] : {std::tuple{1, "01", "F1"}, {2, "55", "F1"}, {3, "65", "X"}, {4, "55", "X"}}) {
        ++control;
        add(r.tblB_C100, {{"ind_oper", num == 2 ? "0" : "1"}, {"ind_emit", "0"}, {"cod_part", part}, {"cod_mod", mod}, {"cod_sit", "00"},
                          {"ser", "1"}, {"num_doc_not", num}, {"chv_nfe", "4224"}, {"dt_doc", QDate(2024, 3, 5)}, {"dt_e_s", QDate(2024, 3, 6)},
                          {"vl_doc", "110.50"}, {"vl_desc", "-3"}, {"ind_Pgto", "1"}, {"vl_merc", "100"}, {"vl_frt", "10"}, {"vl_bc_imcs_st", "50"},
                          {"vl_icms_st", "9"}, {"cod_inf", "1"}, {"veic_id", "ABC1234"}, {"qtd_vol", "2"}, {"peso_brt", "12.5"},
                          {"uf_id", "SC"}, {"cod_part_Tra", "T1"}, {"control", control}});
        add(r.tblB_C100_Fatura, {{"nro_nota", num}, {"ser", "1"}, {"ind_tit", "00"}, {"num_tit", "T9"}, {"qtd_parc", 2}, {"vlr_tit", "110.5"},
                                 {"nro_parc", 1}, {"dt_vcto", QDate(2024, 4, 5)}, {"vl_parc", "55.25"}});
        add(r.tblB_C100_Fatura, {{"nro_nota", num}, {"ser", "1"}, {"ind_tit", "00"}, {"num_tit", "T9"}, {"qtd_parc", 2}, {"vlr_tit", "110.5"},
                                 {"nro_parc", 2}, {"dt_vcto", QDate(2024, 5, 5)}, {"vl_parc", "55.25"}});
        add(r.tblB_C170, {{"num_doc_not", num}, {"ser", "1"}, {"num_item", 1}, {"cod_item", "10"}, {"desc_compl", "Etanol | 1"},
                          {"qtd", "3.5"}, {"unid", "L"}, {"vl_item", "100"}, {"cst_icms", "020"}, {"cfop", "5102"}, {"cod_nat", "5"},
                          {"vl_bc_icms", "80"}, {"aliq_icms", "17"}, {"vl_icms", "13.6"}, {"vl_bc_icms_st", "50"}, {"aliq_st", "18"},
                          {"vl_icms_st", "9"}, {"cst_pis", 6}, {"cst_cofins", 6}, {"aliq_pis", "1.65"}, {"aliq_cofins", "7.6"},
                          {"eVeiculo", num == 1}, {"ind_vei_oper", "1"}, {"chassi_vei", "9BW|X"}, {"eMed", num == 1}, {"control", control}});
        add(r.tblB_C170_Med, {{"nro_doc", num}, {"control", control}, {"nro_item", 1}, {"lote_med", "L1"}, {"qtd_item", "2"},
                              {"dt_fab", QDate(2024, 1, 1)}, {"dt_val", QDate(2025, 1, 1)}, {"ind_med", "0"}, {"tp_prod", "1"},
                              {"vl_tab_max", "9.99"}});
    }
    for (const bool st : {true, false}) {
        gera(QStringLiteral("PC"), true, st);
        const QStringList l = linhas(arquivo(QStringLiteral("NF_")));
        ASSERT_GE(l.size(), 3);
        EXPECT_EQ(l.first(), QStringLiteral("[NOTAS]"));
        EXPECT_EQ(l.last(), QString()); // the notes file ends with one empty line
        const QByteArray bytes = le(arquivo(QStringLiteral("NF_")));
        EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
        EXPECT_FALSE(bytes.contains("\n\n")); // every line ends with CR LF, none is split
        QStringList ordem;
        for (const QString& linha : l)
            if (!linha.isEmpty()) ordem << linha.section(QLatin1Char(']'), 0, 0) + QLatin1Char(']');
        // The sections in the walk's order: only model 01 has instalments, volumes and carrier.
        EXPECT_EQ(ordem.join(QLatin1Char(' ')),
                  QStringLiteral("[NOTAS] [NOTA] [CLIENTE_FORNECEDOR] [INFCOMPL] [FAT] [DUP] [DUP] [VOL] [TRANSP_VOL] [ITEM] [PROD] [VEIC] [MED] "
                                 "[NOTA] [CLIENTE_FORNECEDOR] [INFCOMPL] [ITEM] [PROD] "
                                 "[NOTA] [CLIENTE_FORNECEDOR] [INFCOMPL] [ITEM] [PROD] "
                                 "[NOTA] [CLIENTE_FORNECEDOR] [INFCOMPL] [ITEM] [PROD]"));
        const std::vector<LinhaLida> notas = lidas(arquivo(QStringLiteral("NF_")), QStringLiteral("[NOTA]"));
        ASSERT_EQ(notas.size(), 4u);
        EXPECT_EQ(notas[0].valor["VL_DOC"], QStringLiteral("110,50"));
        EXPECT_EQ(notas[0].valor["VL_DESC"], QStringLiteral("3,00")); // a negative value goes without its sign
        EXPECT_EQ(notas[0].valor["DT_DOC"], QStringLiteral("05032024"));
        EXPECT_EQ(notas[0].valor["VL_BC_ICMS_ST"], st ? QStringLiteral("50,00") : QStringLiteral("0,00"));
        EXPECT_EQ(notas[0].valor["VL_ICMS_ST"], st ? QStringLiteral("9,00") : QStringLiteral("0,00"));
        const std::vector<LinhaLida> cli = lidas(arquivo(QStringLiteral("NF_")), QStringLiteral("[CLIENTE_FORNECEDOR]"));
        ASSERT_EQ(cli.size(), 4u);
        EXPECT_EQ(cli[0].valor["NOME"], QStringLiteral("Posto / Ltda")); // a name is cleaned: no "|" in a line
        EXPECT_EQ(cli[0].valor["IE"], QStringLiteral("251234567"));
        EXPECT_EQ(cli[0].valor["__UF"], QStringLiteral("SC"));
        EXPECT_EQ(cli[2].valor["NOME"], QStringLiteral("Consumidor Final"));
        EXPECT_EQ(cli[2].valor["__UF"], QStringLiteral("SC")); // the company's state
        EXPECT_TRUE(cli[3].chaves.isEmpty());                  // a bare head for another model
        const LinhaLida inf = lidas(arquivo(QStringLiteral("NF_")), QStringLiteral("[INFCOMPL]"))[0];
        EXPECT_EQ(inf.valor["TXT"].size(), 255);
        EXPECT_EQ(inf.valor["TXT_COMPL"], QStringLiteral("XYZ  W")); // a line break inside a text would split the line
        const LinhaLida vol = lidas(arquivo(QStringLiteral("NF_")), QStringLiteral("[VOL]"))[0];
        EXPECT_EQ(vol.valores, (QStringList{"ABC1234", "2", "12,50", "0,00", "SC"}));
        EXPECT_EQ(lidas(arquivo(QStringLiteral("NF_")), QStringLiteral("[TRANSP_VOL]"))[0].valor["CNPJ"], QStringLiteral("11444777000161"));
        const std::vector<LinhaLida> itens = lidas(arquivo(QStringLiteral("NF_")), QStringLiteral("[ITEM]"));
        const LinhaLida& it = itens[0];
        EXPECT_EQ(it.valor["DESCR_COMPL"], QStringLiteral("Etanol / 1")); // a width field: "|" made "/"
        EXPECT_EQ(it.valor["QTD"], QStringLiteral("3,500"));
        EXPECT_EQ(it.valor["__DESCR_UNID"], QStringLiteral("Litro"));
        EXPECT_TRUE(it.valor["__DESCR_NAT"].startsWith(QStringLiteral("Venda | mercadoria "))); // free field kept as it is
        // Windows-1252 bytes; a letter outside the code page goes as its plain form.
        EXPECT_TRUE(bytes.contains("__DESCR_NAT = Venda | mercadoria \xE7\xE3 \x80 o|")) << bytes.toStdString();
        EXPECT_EQ(it.valor["VL_BC_ICMS_ST"], QStringLiteral("50,00"));          // the ST base stays
        EXPECT_EQ(it.valor["ALIQ_ST"], st ? QStringLiteral("18,00") : QStringLiteral("0,00"));
        EXPECT_EQ(it.valor["VL_ICMS_ST"], st ? QStringLiteral("9,00") : QStringLiteral("0,00"));
        EXPECT_EQ(it.valor["ALIQ_PIS"], QStringLiteral("1,6500"));
        EXPECT_EQ(it.valor["CST_PIS"], QStringLiteral("06"));
        EXPECT_EQ(it.valor["__VL_RED_BC"], QStringLiteral("20,00")); // situation 20: item less its base
        EXPECT_EQ(it.valor["__VL_FRETE"], QStringLiteral("10,00"));
        EXPECT_EQ(lidas(arquivo(QStringLiteral("NF_")), QStringLiteral("[VEIC]"))[0].valor["CHASSI_VEIC"], QStringLiteral("9BW|X"));
        EXPECT_EQ(lidas(arquivo(QStringLiteral("NF_")), QStringLiteral("[PROD]"))[0].valor["COD_NCM"], QStringLiteral("22071000"));
    }
    // The tallies of the closing message: one purchase, three sales.
    EXPECT_TRUE(w->parametros.Resultado.startsWith(QStringLiteral("Arquivo gerado com sucesso... \r\ncom : \r\nNotas de Venda = 3  R$ = 331,50\r\n"
                                                                  "Notas de Compra = 1  R$ = 110,50\r\nCupons Fiscais = 0  R$ = 0,00\r\n")))
        << w->parametros.Resultado.toStdString();
    EXPECT_TRUE(erros.isEmpty());
    EXPECT_TRUE(QFile::exists(arquivo(QString())));
    EXPECT_EQ(le(arquivo(QString())), QByteArray()); // the placeholder is empty
    // Every item's revenue without contribution (situation 06) was accumulated for both taxes.
    EXPECT_EQ(r.tblB_M410.RecordCount(), 2);
}

TEST_F(ExportacaoAlfasigTeste, ServiceNotesRevenueAndAdjustmentsShareThePisCofinsFile)
{
    auto& r = w->registros;
    w->parametros.ind_aprop_cred = QStringLiteral("2 - Rateio proporcional");
    add(r.tblB_0140, {{"cod_est", "1"}, {"cnpj", "11.222.333/0001-81"}});
    add(r.tblB_0150, {{"cod_part", "C1"}, {"nome", "Ana"}, {"cod_pais", 1058}, {"cpf", "52998224725"}, {"uf", "RS"}});
    for (const auto& [num, exec] : {std::pair{"7", QDate(1899, 12, 31)}, {"8", QDate(2024, 3, 9)}})
        add(r.tblB_A100, {{"ind_oper", "1"}, {"ind_emit", "0"}, {"cod_part", "C1"}, {"cod_sit", "00"}, {"ser", "A"}, {"num_doc_not", num},
                          {"dt_doc", QDate(2024, 3, 8)}, {"dt_exec_serv", exec}, {"vlr_doc", "300"}, {"vlr_iss", "15"}});
    // 1.65 / 3 of situation 01 counts as non-cumulative and cumulative; 50 counts in no sum.
    add(r.tblB_A170, {{"num_doc_not", "7"}, {"ser", "A"}, {"cod_item", "S1"}, {"desc_compl", "Servico"}, {"vl_item", "200"},
                      {"cst_pis", "01"}, {"vl_bc_pis", "200"}, {"aliq_pis", "1.65"}, {"cst_cofins", "01"}, {"aliq_cofins", "3"}});
    add(r.tblB_A170, {{"num_doc_not", "7"}, {"ser", "A"}, {"cod_item", "S2"}, {"vl_item", "50"}, {"cst_pis", "50"}, {"vl_bc_pis", "50"},
                      {"aliq_pis", "1.65"}, {"cst_cofins", "50"}, {"aliq_cofins", "7.6"}});
    add(r.tblB_A170, {{"num_doc_not", "8"}, {"ser", "A"}, {"cod_item", "S1"}, {"vl_item", "30"}, {"cst_pis", "06"}, {"vl_bc_pis", "30"},
                      {"cst_cofins", "06"}});
    gera();
    const QStringList l = linhas(arquivoPc());
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.first(), QStringLiteral("[INICIO]")); // the revenue writer opened it first
    EXPECT_EQ(l.last(), QStringLiteral(" "));
    EXPECT_EQ(l.count(QStringLiteral("[EMPRESA]11222333000181|")), 1);
    EXPECT_FALSE(l.contains(QStringLiteral("[AJUSTES]"))); // the file was already open
    const LinhaLida rec = lidas(arquivoPc(), QStringLiteral("[REC_BRUTA_MENSAL]"))[0];
    EXPECT_EQ(rec.valores, (QStringList{"200,00", "30,00", "0,00", "200,00", "430,00"}));
    const std::vector<LinhaLida> nf = lidas(arquivoPc(), QStringLiteral("[NF_SERV]"));
    ASSERT_EQ(nf.size(), 2u);
    EXPECT_EQ(nf[0].valor["DT_EXE_SERV"], QStringLiteral("08032024")); // never typed: the note's date
    EXPECT_EQ(nf[1].valor["DT_EXE_SERV"], QStringLiteral("09032024"));
    EXPECT_EQ(lidas(arquivoPc(), QStringLiteral("[ITEM_NF_SERV]")).size(), 3u);
    EXPECT_EQ(lidas(arquivoPc(), QStringLiteral("[CLIENTE_FORNEC_SERV]"))[0].valor["CPF"], QStringLiteral("52998224725"));
    // Situation 06 of the item S1 (no nature of its own: not in the item set -> 999) for PIS, then COFINS.
    QStringList detalhe;
    for (const QString& k : l)
        if (k.startsWith(QLatin1String("[DETAL_"))) detalhe << k;
    EXPECT_EQ(detalhe, (QStringList{"[DETAL_REC_ISENTAS_OUTR_PIS]__CST_PIS = 06|NAT_REC = 999|VL_REC = 30,00",
                                    "[DETAL_REC_ISENTAS_OUTR_COFINS]__CST_COFINS = 06|NAT_REC = 999|VL_REC = 30,00"}));
    lidas(arquivoPc()); // every line in the format
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("NF_")))); // no notes: no notes file

    // Kind "FISCAL": no revenue, no adjustments; the service notes still go.
    QFile::remove(arquivoPc());
    gera(QStringLiteral("FISCAL"));
    const QStringList f = linhas(arquivoPc());
    EXPECT_EQ(f.first(), QStringLiteral("[SERVICOS_S_ICMS]"));
    for (const QString& k : f) {
        EXPECT_FALSE(k.startsWith(QLatin1String("[REC_BRUTA"))) << k.toStdString();
        EXPECT_FALSE(k.startsWith(QLatin1String("[DETAL_"))) << k.toStdString();
    }
}

TEST_F(ExportacaoAlfasigTeste, AdjustmentsAloneHeadTheFileAndNothingStagedWritesNoPisCofinsFile)
{
    // Nothing staged: no PIS/COFINS file, no [EMPRESA] (apportionment "1": no revenue line).
    add(w->registros.tblB_0140, {{"cod_est", "1"}, {"cnpj", "11222333000181"}});
    gera();
    EXPECT_FALSE(QFile::exists(arquivoPc()));
    EXPECT_TRUE(QFile::exists(arquivo(QString())));
    // Only the accumulated adjustments: "[AJUSTES]" heads the file, also when it is appended to.
    Ajusta_M410_M810(w->registros, QStringLiteral("04"), QStringLiteral("P"), QStringLiteral("0"), vk::Decimal::parse("5"), 101);
    gera(QStringLiteral("PC"), false);
    gera(QStringLiteral("PC"), false);
    EXPECT_EQ(linhas(arquivoPc()),
              (QStringList{"[AJUSTES]", "[DETAL_REC_ISENTAS_OUTR_PIS]__CST_PIS = 04|NAT_REC = 101|VL_REC = 5,00", " ", "[AJUSTES]",
                           "[DETAL_REC_ISENTAS_OUTR_PIS]__CST_PIS = 04|NAT_REC = 101|VL_REC = 5,00", " "}));
}

class CuponsAlfasig : public ExportacaoAlfasigTeste {
protected:
    void cupons()
    {
        auto& r = w->registros;
        add(r.tbl_Ecf_Equipamento, {{"cod_mod", "2D"}, {"ecf_mod", "MP-4000 TH FI"}, {"ecf_fab", "BE0123"}, {"ecf_cx", 1}});
        add(r.tbl_Ecf_Equipamento, {{"cod_mod", "2D"}, {"ecf_mod", "X"}, {"ecf_fab", "SEM RDZ"}, {"ecf_cx", 2}});
        add(r.tbl_Ecf_Rdz, {{"cod_aut_rdz", "11"}, {"dt_doc", QDate(2024, 3, 2)}, {"cro", 1}, {"crz", 45}, {"coo_fin", 900},
                            {"gt_fin", "1000"}, {"vl_brt", "70"}, {"nro_cx", 1}, {"vl_pis", "1"}, {"vl_cofins", "2"}});
        add(r.tbl_Ecf_Rdz_Tot, {{"cod_aut_rdz", "11"}, {"cod_tot_par", "T1700"}, {"vlr_acum_tot", "50"}, {"nr_tot", 1}, {"COD_PROG", "1"}});
        add(r.tbl_Ecf_Rdz_Tot, {{"cod_aut_rdz", "11"}, {"cod_tot_par", "F1"}, {"vlr_acum_tot", "20"}, {"nr_tot", 2}, {"COD_PROG", "16"}});
        add(r.tbl_Ecf_Rdz_Itens, {{"cod_aut_rdz", "11"}, {"cod_prog", "1"}, {"cod_orig_mer", "10"}, {"descr_item", "Arroz"}, {"unid", "KG"},
                                  {"tipo_item", "00"}, {"cod_ncm", "10063021"}, {"aliq_icms", "17"}, {"qtd_item", "2"}, {"vl_item", "50"},
                                  {"cst_pis", 4}, {"cst_cofins", 4}, {"cfop", 5102}, {"cod_nat_rec", 101}, {"cst_icms", 0}});
        add(r.tbl_Ecf_Rdz_Itens, {{"cod_aut_rdz", "11"}, {"cod_prog", "16"}, {"cod_orig_mer", "11"}, {"descr_item", "Sal"}, {"unid", "KG"},
                                  {"cod_ncm", "25"}, {"aliq_icms", "0"}, {"qtd_item", "1"}, {"vl_item", "20"}, {"cst_pis", 1}, {"cfop", 5405}});
        add(r.tbl_Ecf_CupomF, {{"cod_aut_rdz", "11"}, {"cod_mod", "2D"}, {"cod_sit", "00"}, {"num_doc", 901}, {"dt_doc", QDate(2024, 3, 2)},
                               {"vl_doc", "70"}, {"cpf_cnpj", "529.982.247-25"}, {"nom_adq", "Ana"}});
        for (const auto& [orig, cst, nat, vl] : {std::tuple{"10", 4, 101, "30"}, {"11", 4, 101, "10"}, {"12", 6, 999, "25"}, {"13", 1, 0, "5"}})
            add(r.tbl_Ecf_Itens_CF, {{"cod_aut_rdz", "11"}, {"num_doc", 901}, {"qtd_item", "1"}, {"unid", "UN"}, {"vl_item", vl},
                                     {"cst_icms", "000"}, {"cfop", "5102"}, {"aliq_icms", "17"}, {"cod_orig_mer", orig},
                                     {"cod_ncm", "10063021"}, {"cst_pis", cst}, {"cst_cofins", cst}, {"cod_nat_rec", nat}});
    }
};

TEST_F(CuponsAlfasig, ProfileAWritesCouponsAndGroupsTheirExemptRevenue)
{
    cupons();
    gera();
    EXPECT_EQ(secoesDoArquivo(arquivo(QStringLiteral("CF_")), QStringLiteral("[NOTAS]")),
              QStringLiteral("[EQUIPAMENTO_ECF] [REDUCAOZ] [PIS_COFINS_TOT] [TOT_PARC_REDZ] [TOT_PARC_REDZ] [DOC_FISC_EMIT_ECF] "
                             "[ITENS_DOC_FISC_EMIT_ECF] [ITENS_DOC_FISC_EMIT_ECF] [ITENS_DOC_FISC_EMIT_ECF] [ITENS_DOC_FISC_EMIT_ECF] "
                             "[EQUIPAMENTO_ECF]")); // a printer without reductions keeps its line
    const std::vector<LinhaLida> tot = lidas(arquivo(QStringLiteral("CF_")), QStringLiteral("[TOT_PARC_REDZ]"));
    EXPECT_EQ(tot[0].valor["NR_TOT"], QStringLiteral("1"));
    EXPECT_FALSE(tot[1].valor.contains(QStringLiteral("NR_TOT")));
    const LinhaLida item = lidas(arquivo(QStringLiteral("CF_")), QStringLiteral("[ITENS_DOC_FISC_EMIT_ECF]"))[0];
    EXPECT_EQ(item.chaves.count(QStringLiteral("ALIQ_ICMS")), 2); // read so by the outside system
    EXPECT_EQ(item.valor["COD_GEN"], QStringLiteral("10"));
    EXPECT_EQ(lidas(arquivo(QStringLiteral("CF_")), QStringLiteral("[DOC_FISC_EMIT_ECF]"))[0].valor["CPF_CNPJ"], QStringLiteral("52998224725"));
    EXPECT_TRUE(w->parametros.Resultado.contains(QStringLiteral("Cupons Fiscais = 1  R$ = 70,00")));
    // One sum per (situation 04 to 09, nature) and tax; situation 01 reaches none.
    QStringList m410;
    auto& t = w->registros.tblB_M410;
    for (t.First(); !t.Eof(); t.Next())
        m410 << t.FieldByName("tipo_cst").AsString() + t.FieldByName("cst_pis").AsString() + QLatin1Char('/')
                    + t.FieldByName("nat_rec").AsString() + QLatin1Char('=') + t.FieldByName("vl_rec").AsDecimal().toString();
    EXPECT_EQ(m410, (QStringList{"C04/101=40.00", "C06/999=25.00", "P04/101=40.00", "P06/999=25.00"}));
}

TEST_F(CuponsAlfasig, ProfileBWritesTheReductionItemsAndALowerCaseProfileCounts)
{
    cupons();
    w->parametros.Perfil = QStringLiteral("b");
    gera();
    const std::vector<LinhaLida> itens = lidas(arquivo(QStringLiteral("CF_")), QStringLiteral("[ITENS_RED_Z]"));
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].valor["__VL_ICMS"], QStringLiteral("8,50"));
    EXPECT_EQ(itens[0].valor["__CFOP"], QStringLiteral("5102"));
    EXPECT_EQ(itens[0].valor["__DESCR_UNID"], QStringLiteral("Quilograma"));
    EXPECT_EQ(itens[1].valor["__VL_BC_ICMS"], QStringLiteral("0,00")); // rate 0
    EXPECT_EQ(itens[1].valor["__VL_ICMS"], QStringLiteral("0,00"));
    EXPECT_EQ(itens[1].valor["COD_NCM"], QString()); // two characters: no NCM
    EXPECT_EQ(itens[1].valor["COD_GEN"], QString());
    EXPECT_TRUE(lidas(arquivo(QStringLiteral("CF_")), QStringLiteral("[DOC_FISC_EMIT_ECF]")).empty());
    EXPECT_TRUE(w->parametros.Resultado.contains(QStringLiteral("Itens de Cupom = 2  R$ = 70,00")));
}

TEST_F(ExportacaoAlfasigTeste, FuelSectionsNetLossAndGainOfTheDay)
{
    auto& r = w->registros;
    produtoStaged(QStringLiteral("10"));
    // A pump of two nozzles with three seals.
    for (const int bico : {1, 2})
        add(r.tblBombas, {{"cod_bomba", 1}, {"num_bico", bico}, {"num_tq", 1}, {"cod_item", bico == 1 ? "10" : "99"}, {"serie", "S-1"},
                          {"fabricante", "Wayne"}, {"modelo", "3G"}, {"tp_med", "0"}});
    for (const char* lacre : {"L1", "L2", "L3"})
        add(r.tblBombas_lacre, {{"cod_bomba", 1}, {"nro_lacre", lacre}, {"data_lacre", QDate(2023, 5, 2)}});
    add(r.tblMov_comb, {{"cod_pro_lmc", "1"}, {"cod_item", "10"}, {"dt_fech", QDate(2024, 3, 4)}, {"dt_fecha_int", 20240304},
                        {"cod_comb", "ET"}, {"est_abe", "10000"}, {"vol_entrada", "5000"}, {"vol_perda", "5"}, {"vol_sobra", "2"},
                        {"fecha_fisico", "10450"}, {"vol_venda", "4500"}});
    add(r.tblMov_comb, {{"cod_pro_lmc", "2"}, {"cod_item", "99"}, {"dt_fech", QDate(2024, 3, 4)}, {"dt_fecha_int", 20240304},
                        {"vol_perda", "0"}, {"vol_sobra", "2"}});
    add(r.tblMov_comb_tq, {{"cod_pro_lmc", "1"}, {"dt_fecha_int", 20240304}, {"num_tq", 1}, {"est_abe", "10000"}, {"vol_entrada", "5000"},
                           {"vol_perda", "5"}, {"vol_sobra", "2"}, {"fech_fisico", "10450"}});
    for (const auto& [bico, fec, abe] : {std::tuple{1, "3000", "0"}, {2, "1500", "0"}})
        add(r.tblMov_Cob_vol_v, {{"cod_pro_lmc", "1"}, {"dt_fecha_int", 20240304}, {"num_tq", 1}, {"num_bico", bico}, {"val_fec", fec},
                                 {"val_abe", abe}, {"val_afer", "0"}});
    gera(QStringLiteral("FISCAL"));
    EXPECT_EQ(secoesDoArquivo(arquivo(QStringLiteral("OC_")), QStringLiteral("[OUTRASINF]")),
              QStringLiteral("[BOMBAS] [LACRES_BOMBA] [LACRES_BOMBA] [LACRES_BOMBA] [BICOS_BOMBA] [BOMBAS] [LACRES_BOMBA] [LACRES_BOMBA] "
                             "[LACRES_BOMBA] [BICOS_BOMBA] [MOV_COMB] [MOV_COMB_TANQUE] [VOL_VENDAS] [VOL_VENDAS] [MOV_COMB]"));
    const std::vector<LinhaLida> mov = lidas(arquivo(QStringLiteral("OC_")), QStringLiteral("[MOV_COMB]"));
    EXPECT_EQ(mov[0].valor["VAL_AJ_PERDA"], QStringLiteral("3,000"));
    EXPECT_EQ(mov[0].valor["VAL_AJ_GANHO"], QStringLiteral("0,000"));
    EXPECT_EQ(mov[0].valor["ESTQ_ABERT"], QStringLiteral("10000,000"));
    EXPECT_EQ(mov[0].valor["DESCR_ITEM"], QStringLiteral("Etanol | hidratado"));
    EXPECT_EQ(mov[0].valor["COD_GEN"], QStringLiteral("22"));
    EXPECT_EQ(mov[0].valor["COD_COMB"], QStringLiteral("ET"));
    EXPECT_EQ(mov[1].valor["VAL_AJ_PERDA"], QStringLiteral("0,000")); // one of them zero: kept as stored
    EXPECT_EQ(mov[1].valor["VAL_AJ_GANHO"], QStringLiteral("2,000"));
    EXPECT_EQ(mov[1].valor["DESCR_ITEM"], QString()); // an item not staged: empty, never the previous one
    EXPECT_EQ(mov[1].valor["__COD_ORIG"], QStringLiteral("99"));
    const LinhaLida tanque = lidas(arquivo(QStringLiteral("OC_")), QStringLiteral("[MOV_COMB_TANQUE]"))[0];
    EXPECT_EQ(tanque.valor["VAL_AJ_PERDA"], QStringLiteral("5,000")); // the tank keeps what was stored
    EXPECT_EQ(tanque.valor["VAL_AJ_GANHO"], QStringLiteral("2,000"));
    const std::vector<LinhaLida> bicos = lidas(arquivo(QStringLiteral("OC_")), QStringLiteral("[BICOS_BOMBA]"));
    EXPECT_EQ(bicos[1].valor["DESCR_ITEM"], QString());
    EXPECT_EQ(lidas(arquivo(QStringLiteral("OC_")), QStringLiteral("[VOL_VENDAS]"))[1].valor["VAL_FECHA"], QStringLiteral("1500,000"));

    // Movements without any pump row: no fuel file.
    QFile::remove(arquivo(QStringLiteral("OC_")));
    r.tblBombas.EmptyDataSet();
    gera(QStringLiteral("FISCAL"));
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("OC_"))));
}

TEST_F(ExportacaoAlfasigTeste, InventoryIsHeadedOnceAndAppendedWithoutHeads)
{
    auto& p = w->parametros;
    p.Ctb_NCC = QStringLiteral("01");
    p.Ctb_TC = QStringLiteral("A");
    p.Ctb_NC = QStringLiteral("5");
    p.Ctb_CC = QStringLiteral("1.1.3.01");
    p.Ctb_NmC = QStringLiteral("Estoque | mercadorias");
    produtoStaged(QStringLiteral("10"));
    add(w->registros.tblInventario, {{"cod_item", "10"}, {"unidade", "L"}, {"qtd", "1000"}, {"vl_uni", "4.571234"}, {"vl_item", "4571.23"}});
    add(w->registros.tblInventario, {{"cod_item", "77"}, {"unidade", "UN"}, {"qtd", "1"}, {"vl_uni", "0.005"}, {"vl_item", "0.01"}});
    gera(QStringLiteral("FISCAL"), false);
    gera(QStringLiteral("FISCAL"), false);
    const QStringList l = linhas(arquivo(QStringLiteral("IN_")));
    ASSERT_EQ(l.size(), 9);
    EXPECT_EQ(l.mid(0, 3), (QStringList{"[CONTABILIDADE]",
                                        "[PLANO_CONTAS]DT_ALT = 01012024|COD_NAT_CC = 01|IND_CTA = A|NIVEL = 5|COD_CTA = 1.1.3.01|"
                                        "NOME_CTA = Estoque | mercadorias",
                                        "[INVENTARIO]"}));
    EXPECT_EQ(l[5], QStringLiteral(" "));
    EXPECT_TRUE(l[6].startsWith(QLatin1String("[ITENS_INVENTARIO]"))); // the second run appends without heads
    EXPECT_EQ(l.last(), QStringLiteral(" "));
    const std::vector<LinhaLida> itens = lidas(arquivo(QStringLiteral("IN_")), QStringLiteral("[ITENS_INVENTARIO]"));
    ASSERT_EQ(itens.size(), 4u);
    EXPECT_EQ(itens[0].valor["VL_UNIT"], QStringLiteral("4,571234"));
    EXPECT_EQ(itens[0].valor["__DESCR_UNID"], QStringLiteral("Litro"));
    EXPECT_EQ(itens[0].valor["TIPO_ITEM"], QStringLiteral("00"));
    EXPECT_EQ(itens[1].valor["DESCR_ITEM"], QString());
    // The inventory value: each amount added rounded to 2 decimals.
    EXPECT_EQ(x->ValorInventario, vk::Decimal::parse("4571.24"));
    EXPECT_TRUE(p.Resultado.endsWith(QStringLiteral("Valor total do inventario R$ = 4.571,24"))) << p.Resultado.toStdString();
}

TEST_F(ExportacaoAlfasigTeste, RewritingStartsEachFileAgainAndAppendingAddsNoSecondHead)
{
    add(w->registros.tblB_C100, {{"ind_oper", "1"}, {"cod_mod", "55"}, {"ser", "1"}, {"num_doc_not", 1}, {"vl_doc", "10"}, {"control", 1}});
    gera(QStringLiteral("PC"), true);
    gera(QStringLiteral("PC"), false);
    QStringList l = linhas(arquivo(QStringLiteral("NF_")));
    EXPECT_EQ(l.count(QStringLiteral("[NOTAS]")), 1);
    EXPECT_EQ(l.count(QStringLiteral("[CLIENTE_FORNECEDOR]")), 2);
    gera(QStringLiteral("PC"), true);
    l = linhas(arquivo(QStringLiteral("NF_")));
    EXPECT_EQ(l.count(QStringLiteral("[NOTA]IND_OPER = 1|IND_EMIT = |COD_MOD = 55|COD_SIT = |SER = 1|NUM_DOC = 1|CHV_NFE = |DT_DOC = |"
                                     "DT_E_S = |VL_DOC = 10,00|IND_PGTO = |VL_DESC = 0,00|VL_ABAT_NT = 0,00|VL_MERC = 0,00|IND_FRT = |"
                                     "VL_FRT = 0,00|VL_SEG = 0,00|VL_OUT_DA = 0,00|VL_BC_ICMS = 0,00|VL_ICMS = 0,00|VL_BC_ICMS_ST = 0,00|"
                                     "VL_ICMS_ST = 0,00|VL_IPI = 0,00|VL_PIS = 0,00|VL_COFINS = 0,00|VL_PIS_ST = 0,00|VL_COFINS_ST = 0,00")),
              1);
}

TEST_F(ExportacaoAlfasigTeste, AShortFolderIsRefusedBeforeAnyFileIsTouched)
{
    add(w->registros.tblB_C100, {{"ind_oper", "1"}, {"cod_mod", "55"}, {"num_doc_not", 1}, {"control", 1}});
    const QString antes = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const char* curta : {"x", "a/b/", "-Fil\\"}) {
        pasta = QLatin1String(curta);
        gera();
        ASSERT_EQ(avisos.size(), 1) << curta;
        EXPECT_TRUE(avisos.takeFirst().contains(QLatin1String(curta)));
        EXPECT_TRUE(w->parametros.Resultado.contains(QString::fromUtf8("nenhum arquivo foi gravado")));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Emp")});
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/Emp/-Fil")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QDir::setCurrent(antes);
    // A missing output folder is told; nothing is written and the message says so.
    pasta = dir.path() + QStringLiteral("/Outra/-Fil/");
    gera();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QString::fromUtf8("Não foi possível"))) << avisos[0].toStdString();
    EXPECT_TRUE(w->parametros.Resultado.startsWith(QString::fromUtf8("Exportação incompleta: falhou a gravação de arquivo de controle")))
        << w->parametros.Resultado.toStdString();
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/Outra")).exists());
}

TEST_F(ExportacaoAlfasigTeste, CancellingPutsBackEveryFileTheRunTouched)
{
    auto& r = w->registros;
    add(r.tblB_C100, {{"ind_oper", "1"}, {"cod_mod", "55"}, {"num_doc_not", 1}, {"control", 1}});
    add(r.tbl_Ecf_Equipamento, {{"cod_mod", "2D"}, {"ecf_cx", 1}});
    add(r.tbl_Ecf_Rdz, {{"cod_aut_rdz", "1"}, {"nro_cx", 1}});
    QFile antigo(arquivo(QStringLiteral("NF_")));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("[NOTAS]\r\nlinha antiga\r\n");
    antigo.close();
    // The user stops at the coupon file's reduction (the notes file is already closed).
    int passos = 0;
    w->progresso = [&](QChar modo, int, int) { return modo == QLatin1Char('Z') || ++passos < 2; };
    EXPECT_THROW(x->GeraFile_Alfasig(pasta, QStringLiteral("PC"), false, false, false, false), vk::sped::ExecucaoCancelada);
    EXPECT_EQ(le(arquivo(QStringLiteral("NF_"))), QByteArray("[NOTAS]\r\nlinha antiga\r\n"));
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("CF_"))));
    EXPECT_FALSE(QFile::exists(arquivo(QString())));
}

TEST_F(ExportacaoAlfasigTeste, AFailedSectionIsToldWithTheDataPagesAndTheRunEndsIncomplete)
{
    auto& r = w->registros;
    add(r.tblB_C100, {{"ind_oper", "1"}, {"cod_mod", "55"}, {"num_doc_not", 42}, {"control", 1}});
    add(r.tblInventario, {{"cod_item", "10"}, {"unidade", "UN"}, {"qtd", "1"}, {"vl_uni", "2"}, {"vl_item", "2"}});
    // A folder where the notes file should be: it cannot be written.
    QDir().mkpath(arquivo(QStringLiteral("NF_")));
    x.reset();
    x = std::make_unique<ExportacaoAlfasig>(*w, *sped);
    x->perguntaUnidade = [](const QString&) { return std::optional<QString>(QStringLiteral("Peça")); };
    ScriptedDialogs d;
    d.expect(QString::fromUtf8("Erro de importação com arquivo de notas.\r\nLinha: C100 - 1\r\nReferente: NF: 42")).click("OK");
    d.inspect([&](QDialog& janela) {
         EXPECT_EQ(&janela, static_cast<QDialog*>(w.get()));
         ASSERT_NE(w->painel, nullptr);
         EXPECT_EQ(w->painel->pageVer->tabText(w->painel->pageVer->currentIndex()), QStringLiteral("Notas")); // the failed records
         EXPECT_TRUE(janela.windowState() & Qt::WindowMaximized);
         janela.setWindowState(Qt::WindowNoState); // offscreen there is no screen to fill: the picture at 1366x768
         janela.resize(1366, 768);
         QCoreApplication::processEvents();
         EXPECT_TRUE(janela.rect().contains(QRect(w->btnSair->mapTo(&janela, QPoint(0, 0)), w->btnSair->size())));
         const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
         QDir().mkpath(p);
         EXPECT_TRUE(janela.grab().save(p + QStringLiteral("/FrmEFD_PC_Txt_erro_exportacao.png")));
     }).click("btnSair");
    gera(QStringLiteral("FISCAL"));
    EXPECT_EQ(d.pending(), 0);
    // The run went on: the inventory was written; the closing message names what failed.
    EXPECT_EQ(linhas(arquivo(QStringLiteral("IN_"))).size(), 5);
    EXPECT_TRUE(w->parametros.Resultado.startsWith(QString::fromUtf8("Exportação incompleta: falhou a gravação de notas fiscais (NF_)")))
        << w->parametros.Resultado.toStdString();
    EXPECT_FALSE(w->parametros.Resultado.contains(QStringLiteral("sucesso")));
    EXPECT_EQ(x->secoesComFalha(), QStringList{QStringLiteral("notas fiscais (NF_)")});
}

// The generation window runs its own writer: the fixture's lets go of the run's lock.
class GeracaoAlfasig : public ExportacaoAlfasigTeste {
protected:
    void SetUp() override
    {
        ExportacaoAlfasigTeste::SetUp();
        w->Close_File();
    }
};

TEST_F(GeracaoAlfasig, FebruaryWaitsForTheYearsInventoryWhenTheFiscalFileIsOn)
{
    TFrmEFDGerarPisCofins j(ctx(), *sped);
    EXPECT_TRUE(j.s_p_c_chkSaidaEFD->isEnabled());
    j.s_p_c_chkSaidaEFD->setChecked(true);
    j.edtMes->setCurrentIndex(1);
    j.edtAno->setValue(2024);
    configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_chkSpedFiscal"), QStringLiteral("SIM"));
    ScriptedDialogs d;
    d.expect(QString::fromUtf8("O inventário do estoque referente ao ano de 2023\nnão foi processado e gravado.\n"
                               "vá ao relatorio de inventario e execute o processo de gravação."))
        .click("Fechar");
    j.gera();
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(j.escritor(), nullptr); // nothing gathered or written
    EXPECT_TRUE(j.btnGerar->isEnabled());
    // The rule itself: the marker row of 2023 lets February through; another month or the setting off never waits.
    EXPECT_FALSE(recusaFevereiroAlfasig(*aplicativo, true, 2, 2024).isEmpty());
    EXPECT_TRUE(recusaFevereiroAlfasig(*aplicativo, false, 2, 2024).isEmpty());
    EXPECT_TRUE(recusaFevereiroAlfasig(*aplicativo, true, 3, 2024).isEmpty());
    sql("INSERT INTO MERCADORIAS_INVENTARIO (COD_MER, ANO_INV, MES_INV, QTD_EST) VALUES (-2023, -2023, 12, 1)");
    EXPECT_TRUE(recusaFevereiroAlfasig(*aplicativo, true, 2, 2024).isEmpty());
}

TEST_F(GeracaoAlfasig, AFirstExportOnTheInstallationDefaultsAsksForTheFolderThenWritesTheFiles)
{
    // The city table the program loads at start (not in the test): the company's town has its code.
    const auto ibge = BuscaCidade_IBGE;
    BuscaCidade_IBGE = [](const QString&, const QString&, const QString&) { return QStringLiteral("3523909"); };
    struct Restaura {
        decltype(BuscaCidade_IBGE) f;
        ~Restaura() { BuscaCidade_IBGE = f; }
    } restaura{ibge};
    TFrmEFDGerarPisCofins j(ctx(), *sped);
    j.s_p_c_chkSaidaEFD->setChecked(true);
    j.edtMes->setCurrentIndex(2);
    j.edtAno->setValue(2024);
    {
        ScriptedDialogs d;
        d.expect(QString::fromUtf8("A pasta de saída do SPED não está configurada")).click("OK");
        j.gera();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_TRUE(j.btnGerar->isEnabled());
    EXPECT_TRUE(j.memoRes->toPlainText().contains(QString::fromUtf8("A pasta de saída do SPED não está configurada")));
    // With the folder set, the run writes the placeholder and tells its tallies.
    configGeral->GravaTextoDuasChaves(QStringLiteral("s_p_c_PathFile1"), QStringLiteral("s_p_c_PathFile2"), pasta);
    j.gera();
    EXPECT_TRUE(j.memoRes->toPlainText().contains(QStringLiteral("Arquivo gerado com sucesso... \ncom : \nNotas de Venda = 0  R$ = 0,00")))
        << j.memoRes->toPlainText().toStdString();
    // The run says where the files went; the refused first run said nothing of it.
    EXPECT_EQ(j.memoRes->toPlainText().count(QStringLiteral("Arquivos salvos na pasta ")), 1) << j.memoRes->toPlainText().toStdString();
    EXPECT_TRUE(j.memoRes->toPlainText().contains(QDir::toNativeSeparators(pasta))) << j.memoRes->toPlainText().toStdString();
    const QStringList feitos = QDir(pasta).entryList(QDir::Files);
    ASSERT_EQ(feitos.size(), 1);
    EXPECT_TRUE(feitos[0].startsWith(QLatin1String("EFD"))) << feitos[0].toStdString();
    EXPECT_TRUE(feitos[0].endsWith(QLatin1String("#01032024_31032024.txt"))) << feitos[0].toStdString();
}

} // namespace
