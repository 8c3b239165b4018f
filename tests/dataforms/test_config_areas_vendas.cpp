// The sales areas of the general configuration form: their keys, defaults and stored forms in
// the catalogue, the rules the stored forms cannot say, and their extras through the real form
// on real databases (desks per user, money accounts, conditional writes, side effects).
#include <tests/support/BusinessFixture.h>
#include <tests/support/FalhaCommit.h>
#include <tests/support/ScriptedDialogs.h>

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/ConfigCatalogo.h>
#include <data/ConfigRegrasVendas.h>
#include <configuracao/GradeCaixasUsuarios.h>
#include <configuracao/frmConfigGeral.h>
#include <platform/db/Query.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <tests/support/Fiacao.h>

using vk::config::ChaveConfig;
using vk::config::Controle;
using vk::config::Gravacao;
using vk::config::GrupoRadio;
namespace regras = vk::config::regras;

namespace {

const QStringList kAreasVendas{"Cupom_Fiscal", "Opc_Cx",     "Mercadorias", "Mercado",     "NotaFiscal_NFSE",
                               "Conta_Receber", "Clientes", "Condicional", "PacoteVenda", "Contrato_Reserva"};

// ---- The catalogue ----

TEST(CatalogoVendas, KeysFitTheStoreAndNoKeyIsCataloguedTwice)
{
    // Upper-cased names of the stored keys met so far, over the whole catalogue. The store
    // upper-cases its keys, so two entries that differ only in case would share one row and
    // overwrite each other.
    QSet<QString> vistas;
    for (const ChaveConfig& c : vk::config::catalogo()) {
        // An entry without chavesGravadas is stored under its own name; one with them is stored
        // under those names.
        QStringList gravadas = c.chavesGravadas.isEmpty() ? QStringList{c.chave} : c.chavesGravadas;
        // The entry's own name is reserved as well, so edtMsnCrd3 claims edtMsnCrd3, edtMsnCrd3_1
        // and edtMsnCrd3_2. For a plain entry this puts the same name in the list twice; the QSet
        // below removes the repeat, which would otherwise be reported as a clash.
        if (c.gravacao != Gravacao::Nenhuma || !c.chavesGravadas.isEmpty()) gravadas << c.chave;
        for (const QString& k : QSet<QString>(gravadas.begin(), gravadas.end())) {
            // 20 is the width of CAMPO_REF. A longer key would be cut when saved and read as
            // missing under its full name.
            EXPECT_LE(k.size(), 20) << k.toStdString();
            EXPECT_FALSE(vistas.contains(k.toUpper())) << "twice: " << k.toStdString();
            vistas.insert(k.toUpper());
        }
    }
    // Keys the sales areas keep through their own routines collide with none of the catalogue.
    for (const char* k : {"EDT_NOME_USU", "Modelo_condicional", "ModIdx_condicional", "ModIdx_Devolucao",
                          "nfse_nat_trib_list", "chkE_commerce", "chkBotao_Formula"})
        EXPECT_FALSE(vistas.contains(QString::fromLatin1(k).toUpper())) << k;
}

TEST(CatalogoVendas, EveryAreaHoldsItsKeysInItsPlaces)
{
    // Expected number of catalogue entries for each area. Adding a key to an area or moving it to
    // another needs the count changed here too.
    struct Area {
        const char* area;
        size_t chaves;
    } areas[] = {{"Cupom_Fiscal", 53}, {"Opc_Cx", 25},  {"Mercadorias", 94},     {"Mercado", 17},
                 {"NotaFiscal_NFSE", 66}, {"Conta_Receber", 28}, {"Clientes", 10}, {"Condicional", 32},
                 {"PacoteVenda", 10}, {"Contrato_Reserva", 1}};
    for (const Area& a : areas) {
        const auto chaves = vk::config::chavesDaArea(QLatin1String(a.area));
        EXPECT_EQ(chaves.size(), a.chaves) << a.area;
        for (const ChaveConfig* c : chaves) {
            EXPECT_FALSE(c->aba.isEmpty()) << c->chave.toStdString();
            // The tab must be one the form really has. It need not match the area: combocodigo
            // belongs to Condicional but sits on the "Cupom fiscal" tab.
            EXPECT_TRUE(TfrmConfigGeral::abas().contains(c->aba)) << c->aba.toStdString();
            // A radio group needs items in every case. A combo needs them when its stored form is
            // taken from the item, such as a prefix; a combo stored as plain text may have none in
            // the catalogue.
            if (c->controle == Controle::Radio || (c->controle == Controle::Combo && c->gravacao != Gravacao::Texto)) {
                EXPECT_FALSE(c->itens.isEmpty()) << c->chave.toStdString();
            }
        }
    }
}

TEST(CatalogoVendas, PinnedKeysKeepTheirStoredFormsAndDefaults)
{
    // One expected catalogue entry. guia is empty when the catalogue names no inner page, and
    // controls without a list have a null primeiroItem and 0 itens. Example: ComboImagens is
    // stored by item prefix, so its first item "00-Padrão" goes with the default "00", and its
    // item at index 3 is saved as "03".
    struct Caso {
        const char* chave;
        const char* area;
        Controle controle;
        Gravacao gravacao;
        const char* padrao;
        const char* aba;
        const char* guia;
        const char* primeiroItem;
        int itens;
    } casos[] = {
        {"ComboImagens", "Cupom_Fiscal", Controle::Combo, Gravacao::PrefixoItem, "00", "Cupom fiscal", "Guia 1 - cupom fiscal", "00-Padrão", 8},
        {"rdBaixaestoque", "Cupom_Fiscal", Controle::Radio, Gravacao::MarcadoDesmarcado, "DESMARCADO", "Cupom fiscal", "Guia 1 - cupom fiscal", "Marcado", 2},
        {"chkPermiteDigCupom", "Cupom_Fiscal", Controle::Radio, Gravacao::IndiceItem, "0", "Cupom fiscal", "Guia 1 - cupom fiscal", "0 - Não digitar data e cupom", 4},
        {"Linha_Eject_CNF", "Cupom_Fiscal", Controle::Numero, Gravacao::NumeroTexto, "", "Cupom fiscal", "Guia 1 - cupom fiscal", nullptr, 0},
        {"edtDiasVencePista", "Cupom_Fiscal", Controle::Numero, Gravacao::Inteiro, "", "Automação de pista ( bombas )", "", nullptr, 0},
        {"L_CF_08", "Cupom_Fiscal", Controle::Combo, Gravacao::Texto, "", "Cupom fiscal", "Guia 2 - cupom fiscal - Mensagens", "00 - nenhum", 17},
        {"chkaliquotas_ecf", "Cupom_Fiscal", Controle::Check, Gravacao::SimNao, "NAO", "Cupom fiscal", "Guia 1 - cupom fiscal", nullptr, 0},
        {"pc_Rec_Din", "Opc_Cx", Controle::Lookup, Gravacao::Texto, "0", "Movimento de caixa / caixa geral", "", nullptr, 0},
        {"pc_Est_Venda_Prazo", "Opc_Cx", Controle::Conta, Gravacao::Texto, "", "Movimento de caixa / caixa geral", "", nullptr, 0},
        {"edtNroNiveisCaixa", "Opc_Cx", Controle::Combo, Gravacao::Texto, "", "Movimento de caixa / caixa geral", "", "01", 6},
        {"edtIndice_P8", "Mercadorias", Controle::Numero, Gravacao::NumeroTexto, "", "Produtos", "Guia 2 - Produtos", nullptr, 0},
        {"edtFiltroPesqNome", "Mercadorias", Controle::Radio, Gravacao::IndiceItem, "0", "Produtos", "Guia 1 - Produtos", "Texto pesquisado no meio do campo", 2},
        {"chkCusto", "Mercadorias", Controle::Check, Gravacao::SimNao, "NAO", "Compras", "", nullptr, 0},
        {"edtSenhaMer_Canc_It", "Mercado", Controle::Senha, Gravacao::Cifrada, "", "Mercado - Tela PDV", "", nullptr, 0},
        {"pathCresceVendas", "Mercado", Controle::Texto, Gravacao::DuasChaves, "", "Mercado - Tela PDV", "", nullptr, 0},
        {"chkLib_Lanc_Cx_Geral", "NotaFiscal_NFSE", Controle::Check, Gravacao::SimNao, "SIM", "Nota fiscal", "Guia 1 - geral", nullptr, 0},
        {"nfse_nat_trib", "NotaFiscal_NFSE", Controle::Radio, Gravacao::IndiceItem, "0", "Nota fiscal", "Guia 3 - Dados para NFS-e", "0 - Tributado no Municipio", 5},
        {"edtNota_I_E_BC_PC", "NotaFiscal_NFSE", Controle::Combo, Gravacao::Texto, "", "Nota fiscal", "Guia 2 - Guia para cálculos de nota de importação", "00 = Pis/Cofins = Produtos + Frete", 6},
        {"edtTokenNfseNumerama", "NotaFiscal_NFSE", Controle::Senha, Gravacao::Cifrada, "", "Nota fiscal", "Guia 3 - Dados para NFS-e", nullptr, 0},
        {"edtMod_CarneReceber", "Conta_Receber", Controle::Combo, Gravacao::Texto, "", "Contas a receber", "", "04 - Modelo Quelvar", 21},
        {"edtViasRecibo", "Conta_Receber", Controle::Numero, Gravacao::NumeroTexto, "", "Contas a receber", "", nullptr, 0},
        {"edtPrazopontos", "Clientes", Controle::Numero, Gravacao::Inteiro, "", "Clientes", "", nullptr, 0},
        {"edtItensModCondicion", "Condicional", Controle::Numero, Gravacao::Inteiro, "", "Condicional / Devoluçao", "", nullptr, 0},
        {"combocodigo", "Condicional", Controle::Combo, Gravacao::Texto, "", "Cupom fiscal", "Guia 1 - cupom fiscal", "01  Código reduzido", 3},
        {"edtPortaPacoteVda", "PacoteVenda", Controle::Combo, Gravacao::Texto, "", "Pacote de venda", "", "COM1", 17},
        {"edtModeloPacoteVda", "PacoteVenda", Controle::Combo, Gravacao::Texto, "", "Pacote de venda", "", "01 - Impressora nao fiscal ( com? / lpt? )", 7},
        {"MEMOCONTRATO", "Contrato_Reserva", Controle::Memo, Gravacao::Texto, "", "Contrato de reserva de domínio", "", nullptr, 0},
    };
    // The texts are decoded as UTF-8 because tab, page and item names carry accents, as in
    // "Condicional / Devoluçao"; read as Latin-1 they would not match the catalogue. The area
    // names are plain ASCII, so QLatin1String is enough for them.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.chave);
        const ChaveConfig* c = vk::config::chave(QString::fromUtf8(k.chave));
        // ASSERT ends the test here, because the checks below dereference the entry.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->chave, QString::fromUtf8(k.chave)); // spelt exactly
        EXPECT_EQ(c->area, QLatin1String(k.area));
        EXPECT_EQ(c->controle, k.controle);
        EXPECT_EQ(c->gravacao, k.gravacao);
        EXPECT_EQ(c->padrao, QString::fromUtf8(k.padrao));
        EXPECT_EQ(c->aba, QString::fromUtf8(k.aba));
        EXPECT_EQ(c->guia, QString::fromUtf8(k.guia));
        EXPECT_EQ(c->itens.size(), k.itens);
        if (k.primeiroItem) {
            EXPECT_EQ(c->itens.value(0), QString::fromUtf8(k.primeiroItem));
        }
    }
    // Long values go through the long-text pair; secrets are never kept in the clear.
    for (const char* k : {"edtCadAutoPDV", "memoBalanca", "edtLogoNfce", "edtPathExeEtiqueta", "MEMOAPEEMP",
                          "edtNota_I_E_Tot_Nota", "MEMOJUROS", "MemoCredito", "memo_imp_pcs_Cond", "MEMOCONTRATO",
                          "edtCtsToken", "edtTokenNfseNumerama", "edtScriptNfse", "edtPastaPdfNfse"})
        EXPECT_TRUE(vk::config::chave(QLatin1String(k))->longo) << k;
    // The token is both enciphered and long, so its stored text is read with
    // Busca_Valor_ReferenciaMemo, as GroceryDeskSecretsAndChoices does.
    EXPECT_EQ(vk::config::chave(QStringLiteral("edtCtsToken"))->gravacao, Gravacao::Cifrada);
    EXPECT_EQ(vk::config::chave(QStringLiteral("edtMsnCrd3"))->chavesGravadas,
              (QStringList{QStringLiteral("edtMsnCrd3_1"), QStringLiteral("edtMsnCrd3_2")}));
}

// ---- Rules without a form ----

TEST(RegrasVendas, StoredFormsOfChoicesAndTheirReadingBack)
{
    // Shifted radio positions: below the items chooses nothing, above them the last item.
    struct Pos {
        // The index is the stored number minus the shift: "3" with shift 2 gives 1. "9" with shift
        // 1 and 3 items gives 8, which is held at the last index, 2. Empty text and "x" are no
        // numbers and give -1, no choice.
        const char* valor;
        int desloc, itens, indice;
    } pos[] = {{"", 1, 2, -1}, {"1", 1, 2, 0}, {"2", 1, 2, 1}, {"9", 1, 3, 2}, {"3", 2, 2, 1}, {"2", 2, 2, 0}, {"x", 2, 2, -1}};
    for (const Pos& p : pos)
        EXPECT_EQ(regras::indiceDeslocado(QLatin1String(p.valor), p.desloc, p.itens), p.indice) << p.valor << "-" << p.desloc;
    // The way back adds the shift: index 1 with shift 2 is stored as "3". With nothing chosen (-1)
    // the text is empty, not "0", so it loads again as no choice.
    EXPECT_EQ(regras::posicaoDeslocada(1, 2), QStringLiteral("3"));
    EXPECT_EQ(regras::posicaoDeslocada(-1, 1), QString());

    // The comparison is exact, so the lower-case text counts as not ticked.
    EXPECT_TRUE(regras::lancaCaixaMarcado(QStringLiteral("LANCA CAIXA")));
    EXPECT_FALSE(regras::lancaCaixaMarcado(QStringLiteral("lanca caixa")));
    EXPECT_EQ(regras::valorLancaCaixa(false), QStringLiteral("NAO LANCA"));
    // Only the exact "[MED]" stands for index 0; the lower-case text falls to index 1, which the
    // form shows as "Rastreabilidade".
    EXPECT_EQ(regras::indiceRotuloLote(QStringLiteral("[med]")), 1);
    EXPECT_EQ(regras::rotuloLote(0), QStringLiteral("[MED]"));
    // The second argument is the choice in force. An unknown value such as "X" hands it back
    // unchanged, while "O" gives 2 whatever was chosen before.
    EXPECT_EQ(regras::indiceAmbiente(QStringLiteral("X"), 1), 1);
    EXPECT_EQ(regras::indiceAmbiente(QStringLiteral("O"), -1), 2);
    // Again the case matters: "nfse" falls back to index 0, and the form writes index 1 as
    // upper-case "NFSE".
    EXPECT_EQ(regras::indiceModeloNfse(QStringLiteral("nfse")), 0);
    EXPECT_EQ(regras::modeloNfse(1), QStringLiteral("NFSE"));

    // One character for each item, "1" for ticked and "0" for not, in list order. Reordering the
    // items would therefore change the meaning of marks already stored.
    EXPECT_EQ(regras::marcasLista({true, false, true}), QStringLiteral("101"));
    // A text shorter than the list leaves the remaining items unticked, so marks stored for a
    // shorter list still load.
    EXPECT_EQ(regras::leMarcasLista(QStringLiteral("1"), 3), (QList<bool>{true, false, false}));
    EXPECT_EQ(regras::leMarcasLista(QString(), 2), (QList<bool>{false, false}));

    EXPECT_EQ(regras::codigoModelo(QStringLiteral("10 - Impressora Spooler ")), QStringLiteral("10"));
    EXPECT_EQ(regras::codigoModelo(QString()), QString());
    // The CNPJ ends in 000190, which read as a number is 190. Text too short to be a CNPJ gives 0.
    EXPECT_EQ(regras::cnpjReduzido(QStringLiteral("12.345.678/0001-90")), 190);
    EXPECT_EQ(regras::cnpjReduzido(QStringLiteral("123")), 0);

    // A name made only of blanks counts as empty and takes the default name.
    EXPECT_EQ(regras::nomeFormaOutros(QStringLiteral("   ")), QStringLiteral("Outros"));
    // The form in which a user's desk is stored: the user in upper case, "^", then the desk.
    EXPECT_EQ(regras::linhaCaixaUsuario({QStringLiteral("maria"), QStringLiteral("2")}), QStringLiteral("MARIA^2"));
    // The first text is the one loaded and the second the one now in the edit. Equal texts mean
    // there is nothing to write; "5" changed to "3" writes "3". ProductRulesOnSave shows why this
    // matters.
    EXPECT_FALSE(regras::contadorAGravar(QStringLiteral("5"), QStringLiteral("5")).has_value());
    EXPECT_EQ(regras::contadorAGravar(QStringLiteral("5"), QStringLiteral("3")).value(), QStringLiteral("3"));
    EXPECT_TRUE(regras::textoPadraoBalanca().startsWith(QStringLiteral("NAO HABILITADO\nCOM      = 00\nBAUDRAT  = 06\n")));
    // The same 18 gives the number of lines in the nfse_nat_trib_list list and the length of its
    // stored marks.
    EXPECT_EQ(regras::naturezasServicoNfse().size(), 18);
}

// ---- Through the form ----

class AreasVendasTest : public vk::test::BusinessFixture {
protected:
    // The base fixture comes first; the global ger_uteis then points at this test's own object
    // until TearDown.
    void SetUp() override
    {
        BusinessFixture::SetUp();
        ger_uteis = &uteis;
    }
    void TearDown() override
    {
        // The form goes first, while ger_uteis and the fixture's databases it works with are still
        // there.
        form.reset();
        ger_uteis = nullptr;
        BusinessFixture::TearDown();
    }
    // Builds a new form and loads it from the database, so what a test sees after abre() comes
    // from stored values and not from controls filled earlier.
    TfrmConfigGeral& abre()
    {
        // Without this reset the old form would live until the new one had been built, since the
        // assignment below destroys it only afterwards.
        form.reset();
        form = std::make_unique<TfrmConfigGeral>(vk::test::contextoDaFiacao());
        form->CarregaTudo();
        return *form;
    }
    // ASSERT_TRUE leaves only this helper: after a failed save the test is marked as failed but
    // goes on.
    void salva() { ASSERT_TRUE(form->SalvarTudo()); }
    QString le(const QString& chave) { return config->Busca_Valor_Referencia(chave); }
    // Finds a control of the form by name and type. A function that returns a value cannot use
    // ASSERT_NE, so a wrong name or type is reported here first and the caller then dereferences
    // null.
    template <class T>
    T* c(const char* nome)
    {
        T* w = form->controle<T>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Counts the rows of a key, upper-casing it first as the store does. More than one row is
    // normal for EDT_NOME_USU, which has one for each user.
    int linhas(const QString& chave)
    {
        return valor(QStringLiteral("select count(*) from CONFIG_GERAL where CAMPO_REF = :k"), {{"k", chave.toUpper()}}).toInt();
    }

    // Declared before form, so it is destroyed after it even if TearDown has not released the
    // form.
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    std::unique_ptr<TfrmConfigGeral> form;
};

TEST_F(AreasVendasTest, NewDatabaseLoadsTheSalesDefaults)
{
    abre();
    EXPECT_EQ(c<QComboBox>("ComboImagens")->currentText(), QStringLiteral("00-Padrão"));
    for (const char* r : {"rdBaixaestoque", "rdBaixaestoque2", "rdPendenteE"})
        EXPECT_EQ(c<GrupoRadio>(r)->currentText(), QStringLiteral("Desmarcado")) << r;
    EXPECT_EQ(c<GrupoRadio>("chkPermiteDigCupom")->ItemIndex(), 0);
    EXPECT_EQ(c<QLineEdit>("Linha_Eject_CNF")->text(), QString());
    EXPECT_EQ(c<QComboBox>("edtNroNiveisCaixa")->currentText(), QString());
    // With nothing stored the edit shows the standard scale text instead of staying empty.
    EXPECT_EQ(c<QPlainTextEdit>("memoBalanca")->toPlainText(), regras::textoPadraoBalanca());
    EXPECT_EQ(c<QLineEdit>("edtVenda1")->text(), QString());
    // A radio group stored by shifted position has no choice while its key is empty, unlike those
    // above, which have a catalogue default.
    EXPECT_EQ(c<GrupoRadio>("edtMerDecVenda")->ItemIndex(), -1);
    EXPECT_EQ(c<GrupoRadio>("edtLoteRotulo")->currentText(), QStringLiteral("Rastreabilidade"));
    EXPECT_TRUE(c<QCheckBox>("chkLib_Lanc_Cx_Geral")->isChecked());
    // Loading has already stored this default: reading the missing key creates its row.
    EXPECT_EQ(le(QStringLiteral("chkLib_Lanc_Cx_Geral")), QStringLiteral("SIM"));
    EXPECT_EQ(c<GrupoRadio>("rdModeloNFSE_numeram")->currentText(), QStringLiteral("Pedido"));
    EXPECT_EQ(c<QComboBox>("edtModeloCondicional")->currentText(), QStringLiteral("01 - Impressora nao fiscal ( com? / lpt? )"));
    EXPECT_EQ(c<QComboBox>("edtModeloDevolucao")->currentIndex(), 0);
    EXPECT_EQ(c<QComboBox>("edtPortaCondicional")->currentText(), QString());
    // Stored as Inteiro, a missing value shows as "0"; Linha_Eject_CNF above, stored as
    // NumeroTexto, stays empty.
    EXPECT_EQ(c<QLineEdit>("edtItensModCondicion")->text(), QStringLiteral("0"));
    EXPECT_EQ(c<QLineEdit>("edtDiasToler")->text(), QString());
    for (const char* k : {"pc_Rec_Din", "pc_Pag_Din", "pc_ven_Din", "pc_fecham_din"}) {
        // The form reads these keys as it loads, and le() reads them again; the row must still be
        // one.
        EXPECT_EQ(linhas(QLatin1String(k)), 1) << k;
        EXPECT_EQ(le(QLatin1String(k)), QStringLiteral("0")) << k;
    }
}

TEST_F(AreasVendasTest, DesksPerUserAreReplacedOnEverySave)
{
    config->Grava_Valor_Referencia(QStringLiteral("chkLog_de_caixa"), QStringLiteral("SIM"));
    // The users' rows share one Campo_Ref, so they are inserted directly: Grava_Valor_Referencia
    // keeps a single row for a key and the second user would replace the first.
    aplicativo->INSERTFILE(QStringLiteral("Config_Geral"), {"Campo_Ref", "EDT_NOME_USU", "Campo_Valor", "MARIA^2"});
    aplicativo->INSERTFILE(QStringLiteral("Config_Geral"), {"Campo_Ref", "EDT_NOME_USU", "Campo_Valor", "JOAO^3"});
    abre();
    auto* grade = form->findChild<vk::config::GradeCaixasUsuarios*>(QStringLiteral("tblUsuarios"));
    ASSERT_NE(grade, nullptr);
    auto lidas = grade->linhas();
    ASSERT_EQ(lidas.size(), 2u);
    // Joined into one text, users, desks and their order are checked together: MARIA comes before
    // JOAO, as inserted and not by name.
    EXPECT_EQ(lidas[0].usuario + lidas[0].caixa + lidas[1].usuario + lidas[1].caixa, QStringLiteral("MARIA2JOAO3"));

    // A lower-case user typed in the grid is kept upper-cased; two saves leave no duplicates.
    grade->insereLinha();
    // The test fills the new line without posting it, as when the user saves while still typing;
    // the save must include it.
    grade->tblUsuarios.Edit();
    grade->tblUsuarios.FieldByName(QStringLiteral("Usuario")).setValue(QStringLiteral("ana"));
    grade->tblUsuarios.FieldByName(QStringLiteral("Caixa")).setValue(QStringLiteral("5"));
    salva();
    salva();
    // MARIA, JOAO and ANA. Each save replaces the whole set of rows; one that only added rows
    // would leave more than three here.
    EXPECT_EQ(linhas(QStringLiteral("EDT_NOME_USU")), 3);
    // The lookup ignores case and surrounding blanks, so " Ana " finds the row "ANA^5".
    EXPECT_EQ(ConfigGeralListas::Busca_Nro_Caixa(*aplicativo, QStringLiteral(" Ana ")), QStringLiteral("5"));

    abre();
    grade = form->findChild<vk::config::GradeCaixasUsuarios*>(QStringLiteral("tblUsuarios"));
    EXPECT_EQ(grade->linhas().size(), 3u);
    while (grade->tblUsuarios.RecordCount() > 0) grade->apagaLinha();
    salva();
    // Saving an empty grid removes the stored rows too.
    EXPECT_EQ(linhas(QStringLiteral("EDT_NOME_USU")), 0);
    // A user without a row gets desk "A", so callers never see an empty answer here.
    EXPECT_EQ(ConfigGeralListas::Busca_Nro_Caixa(*aplicativo, QStringLiteral("MARIA")), QStringLiteral("A"));
}

TEST_F(AreasVendasTest, MoneyAccountsListTheCashBookAndKeepTheirCode)
{
    caixaVKQ->dtmConectBanco(true);
    {
        // The accounts are in a database of their own, so the query is tied to that database and
        // its transaction instead of the main one.
        vk::db::Query q(caixaVKQ->dtbCaixaVKQ, &caixaVKQ->mainTx);
        q.setSql(QStringLiteral("insert into CONTAS_DINHEIRO (COD_CON, NOM_CON) values (:c, :n)"));
        // Inserted out of order and with a code 0, so that the list must do both the sorting and
        // the filtering.
        for (const auto& [cod, nome] : {std::pair{0, "Sem conta"}, std::pair{4, "Caixa loja"}, std::pair{2, "Banco A"}}) {
            q.setParam(QStringLiteral("c"), cod);
            q.setParam(QStringLiteral("n"), QString::fromLatin1(nome));
            q.ExecSQL();
        }
    }
    // The rows must be committed before the disconnection, or the form's own connection would not
    // find them.
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    caixaVKQ->dtmConectBanco(false); // the list connects for its own reading
    abre();
    auto* cb = c<QComboBox>("pc_ven_Din");
    // Only accounts above 0, by name; "0" (none) keeps its code with no name.
    ASSERT_GE(cb->count(), 2);
    EXPECT_EQ(cb->itemText(0), QStringLiteral("Banco A"));
    EXPECT_EQ(cb->itemText(1), QStringLiteral("Caixa loja"));
    EXPECT_EQ(cb->currentText(), QString());
    cb->setCurrentIndex(1);
    c<QLineEdit>("pc_Venda_Vista")->setText(QStringLiteral("01.02.03"));
    salva();
    // The account's code is stored, not the name shown or the position in the list: index 1 is
    // "Caixa loja", code 4.
    EXPECT_EQ(le(QStringLiteral("pc_ven_Din")), QStringLiteral("4"));
    EXPECT_EQ(le(QStringLiteral("pc_Venda_Vista")), QStringLiteral("01.02.03"));
    abre();
    EXPECT_EQ(c<QComboBox>("pc_ven_Din")->currentText(), QStringLiteral("Caixa loja"));
    // The combo shows no name, yet its data is still "0". A save can then write the code back
    // instead of an empty text.
    EXPECT_EQ(c<QComboBox>("pc_Rec_Din")->currentData().toString(), QStringLiteral("0"));
}

TEST_F(AreasVendasTest, ConditionalAndOwnFormWritesOfTheCounterAndCashDesk)
{
    // Payment form 8 has to exist beforehand, since the save renames this row from the
    // edtnomeForOutros setting.
    sql(QStringLiteral("insert into FORMAPAGAMENTO (FOR_COD, FOR_NOM) values (8, 'Vale')"));
    config->Grava_Valor_Referencia(QStringLiteral("edtValoracimade"), QStringLiteral("300"));
    config->Grava_Valor_Referencia(QStringLiteral("edtPagarLancaCaixa"), QStringLiteral("lanca caixa"));
    abre();
    // The amount loads in any case; cleared rule: the stored amount stays as it was.
    EXPECT_EQ(c<QLineEdit>("edtValoracimade")->text(), QStringLiteral("300"));
    EXPECT_FALSE(c<QCheckBox>("edtPagarLancaCaixa")->isChecked());
    // click() acts as the user does and emits clicked; setChecked would emit only toggled.
    c<QCheckBox>("chkinformardadoscli")->click(); // ticks it
    c<QCheckBox>("chkinformardadoscli")->click(); // and clears it: the amount goes to 0
    EXPECT_EQ(c<QLineEdit>("edtValoracimade")->text(), QStringLiteral("0"));
    c<QLineEdit>("edtnomeForOutros")->clear();
    c<QComboBox>("ComboImagens")->setCurrentIndex(3);
    c<GrupoRadio>("rdBaixaestoque")->setItemIndex(0);
    // 13 + 60 + 2 = 75 characters, typed as free text into the combo; the save keeps the first 50.
    c<QComboBox>("L_CF_03")->setCurrentText(QStringLiteral("13 - ( livre ") + QString(60, QLatin1Char('x')) + QStringLiteral(" )"));
    salva();
    // The edit shows "0" but the rule is not ticked, so the save skips the amount and the stored
    // "300" survives.
    EXPECT_EQ(le(QStringLiteral("edtValoracimade")), QStringLiteral("300"));
    EXPECT_EQ(le(QStringLiteral("edtPagarLancaCaixa")), QStringLiteral("NAO LANCA"));
    // The setting keeps the empty text as typed; the default name "Outros" goes only to the
    // payment form's row.
    EXPECT_EQ(le(QStringLiteral("edtnomeForOutros")), QString());
    EXPECT_EQ(valor(QStringLiteral("select FOR_NOM from FORMAPAGAMENTO where FOR_COD = 8")).toString(), QStringLiteral("Outros"));
    EXPECT_EQ(le(QStringLiteral("ComboImagens")), QStringLiteral("03"));
    EXPECT_EQ(le(QStringLiteral("rdBaixaestoque")), QStringLiteral("MARCADO"));
    EXPECT_EQ(le(QStringLiteral("L_CF_03")).size(), 50);

    // With the rule ticked the same save does write the amount.
    c<QCheckBox>("chkinformardadoscli")->setChecked(true);
    c<QLineEdit>("edtValoracimade")->setText(QStringLiteral("1250.5"));
    c<QCheckBox>("edtPagarLancaCaixa")->setChecked(true);
    c<QPlainTextEdit>("memoBalanca")->setPlainText(QString());
    salva();
    EXPECT_EQ(le(QStringLiteral("edtValoracimade")), QStringLiteral("1250.5"));
    EXPECT_EQ(le(QStringLiteral("edtPagarLancaCaixa")), QStringLiteral("LANCA CAIXA"));
    abre();
    EXPECT_TRUE(c<QCheckBox>("edtPagarLancaCaixa")->isChecked());
    EXPECT_EQ(c<QComboBox>("ComboImagens")->currentIndex(), 3);
    // The memo was saved empty, and an empty memo loads as the standard text, so clearing the
    // field brings the default back.
    EXPECT_EQ(c<QPlainTextEdit>("memoBalanca")->toPlainText(), regras::textoPadraoBalanca());
}

TEST_F(AreasVendasTest, ProductRulesOnSave)
{
    // A saved grid layout of the stock log. Changing chk_ver_est_no_log below must remove it when
    // the form is saved.
    sql(QStringLiteral("insert into MENU_GRID_RAPIDO_ORDEM (NOME_FORM, NOME_ORDEM, SCRIPT_2) values "
                       "('frmmercadorias_v2_gridlogestoque', 'x', 'e_grade')"));
    const QString layouts = QStringLiteral("select count(*) from MENU_GRID_RAPIDO_ORDEM");
    config->Grava_Valor_Referencia(QStringLiteral("edtLoteRotulo"), QStringLiteral("[med]"));
    config->Grava_Valor_Referencia(QStringLiteral("edtB1"), QStringLiteral("41"));
    abre();
    EXPECT_EQ(c<GrupoRadio>("edtLoteRotulo")->currentText(), QStringLiteral("Rastreabilidade"));
    EXPECT_EQ(c<QLineEdit>("edtB1")->text(), QStringLiteral("41"));
    // Ticked together with chkCtrl_x_Estoque to show that the save does not keep both: the second
    // one is stored as "NAO" and its box is cleared on the form as well.
    c<QCheckBox>("chkGradePro")->setChecked(true);
    c<QCheckBox>("chkCtrl_x_Estoque")->setChecked(true);
    c<QCheckBox>("chk_ver_est_no_log")->setChecked(true);
    // Stored with a shift of 2, index 1 becomes "3", matching the number of decimals in the item's
    // text. edtMerLucroOrdem below has a shift of 1, so index 0 becomes "1".
    c<GrupoRadio>("edtMerDecVenda")->setItemIndex(1);
    c<GrupoRadio>("edtMerLucroOrdem")->setItemIndex(0);
    c<GrupoRadio>("edtLoteRotulo")->setItemIndex(0);
    c<QLineEdit>("edtB2")->setText(QStringLiteral("7"));
    // Meanwhile the product register takes barcode number 41 from counter 1.
    ajuste(QStringLiteral("edtB1"), QStringLiteral("42"));
    salva();
    EXPECT_EQ(le(QStringLiteral("chkCtrl_x_Estoque")), QStringLiteral("NAO"));
    EXPECT_FALSE(c<QCheckBox>("chkCtrl_x_Estoque")->isChecked());
    EXPECT_EQ(valor(layouts).toInt(), 0);
    EXPECT_EQ(le(QStringLiteral("edtMerDecVenda")), QStringLiteral("3"));
    EXPECT_EQ(le(QStringLiteral("edtMerLucroOrdem")), QStringLiteral("1"));
    EXPECT_EQ(le(QStringLiteral("edtMerValorUsado")), QString());
    EXPECT_EQ(le(QStringLiteral("edtLoteRotulo")), QStringLiteral("[MED]"));
    // The edit still shows the 41 it loaded, so the counter is not written. Writing it would put
    // the counter back from 42 to 41 and hand out number 41 twice.
    EXPECT_EQ(le(QStringLiteral("edtB1")), QStringLiteral("42")); // not taken back
    // This counter was changed on the form, so it is written.
    EXPECT_EQ(le(QStringLiteral("edtB2")), QStringLiteral("7"));
    EXPECT_EQ(le(QStringLiteral("chkE_commerce")), QStringLiteral("NAO"));
    EXPECT_EQ(le(QStringLiteral("chkBotao_Formula")), QStringLiteral("NAO"));

    // Saving again without a change to the stock-log switch leaves a new layout alone.
    sql(QStringLiteral("insert into MENU_GRID_RAPIDO_ORDEM (NOME_FORM, NOME_ORDEM, SCRIPT_2) values "
                       "('frmmercadorias_v2_gridlogestoque', 'x', 'e_grade')"));
    abre();
    EXPECT_EQ(c<GrupoRadio>("edtMerDecVenda")->currentText(), QStringLiteral("3 decimais ( 0,000 )"));
    EXPECT_TRUE(c<QCheckBox>("chk_ver_est_no_log")->isChecked());
    EXPECT_FALSE(c<QCheckBox>("chkCtrl_x_Estoque")->isChecked());
    // The switch was loaded as ticked and stays so. The layouts are removed only when its value
    // changes, not whenever it is on.
    salva();
    EXPECT_EQ(valor(layouts).toInt(), 1);
}

TEST_F(AreasVendasTest, GroceryDeskSecretsAndChoices)
{
    config->Grava_Valor_Referencia(QStringLiteral("edtCtsAmbiente"), QStringLiteral("X"));
    abre();
    // Chosen by hand first, so that the reload has a choice to keep: an unknown stored value does
    // not touch the radio group.
    c<GrupoRadio>("edtCtsAmbiente")->setItemIndex(1);
    form->CarregaTudo(); // "X" leaves the choice as the form had it
    EXPECT_EQ(c<GrupoRadio>("edtCtsAmbiente")->ItemIndex(), 1);

    const QString token = QStringLiteral("tok-0123456789-0123456789-0123456789-0123456789");
    c<QLineEdit>("edtCtsToken")->setText(token);
    c<QLineEdit>("edtSenhaMer_FC")->setText(QStringLiteral("1234"));
    // 73 characters: 50 go under pathCresceVendas and the 23 "q" under pathCresceVendas2.
    c<QLineEdit>("pathCresceVendas")->setText(QString(50, QLatin1Char('p')) + QString(23, QLatin1Char('q')));
    c<GrupoRadio>("edtCtsAmbiente")->setItemIndex(2);
    salva();
    EXPECT_EQ(le(QStringLiteral("edtCtsAmbiente")), QStringLiteral("O"));
    EXPECT_EQ(le(QStringLiteral("pathCresceVendas2")), QString(23, QLatin1Char('q')));
    // Secrets are kept enciphered and never shown again; the feature deciphers the token.
    EXPECT_FALSE(config->Busca_Valor_ReferenciaMemo(QStringLiteral("edtCtsToken")).contains(QStringLiteral("tok-")));
    // tokenGuardado reads the long text and deciphers it, so it must return the token exactly as
    // typed.
    EXPECT_EQ(regras::tokenGuardado(vk::test::contextoDaFiacao(), QStringLiteral("edtCtsToken")), token);
    EXPECT_EQ(config->Trata_senha(le(QStringLiteral("edtSenhaMer_FC")), QStringLiteral("D")), QStringLiteral("1234"));
    abre();
    // Secrets load as empty edits, so an empty edit at save time has to mean "unchanged".
    // Otherwise each save after a load would erase them.
    EXPECT_EQ(c<QLineEdit>("edtCtsToken")->text(), QString());
    EXPECT_EQ(c<QLineEdit>("edtSenhaMer_FC")->text(), QString());
    EXPECT_EQ(c<QLineEdit>("pathCresceVendas")->text().size(), 73);
    // A save with the edits left empty keeps both secrets.
    salva();
    EXPECT_EQ(regras::tokenGuardado(vk::test::contextoDaFiacao(), QStringLiteral("edtCtsToken")), token);
    EXPECT_EQ(config->Trata_senha(le(QStringLiteral("edtSenhaMer_FC")), QStringLiteral("D")), QStringLiteral("1234"));
}

TEST_F(AreasVendasTest, InvoiceSettingsSideEffects)
{
    config->Grava_Valor_Referencia(QStringLiteral("rdModeloNFSE_numeram"), QStringLiteral("nfse"));
    // Marks for one item only; the other 17 must load unticked.
    config->Grava_Valor_Referencia(QStringLiteral("nfse_nat_trib_list"), QStringLiteral("1"));
    abre();
    EXPECT_EQ(c<GrupoRadio>("rdModeloNFSE_numeram")->currentText(), QStringLiteral("Pedido"));
    auto* lista = form->findChild<QListWidget*>(QStringLiteral("nfse_nat_trib_list"));
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->count(), 18);
    EXPECT_EQ(lista->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(lista->item(1)->checkState(), Qt::Unchecked);
    // The form is never shown in this test, so isVisible() would be false for any control;
    // isVisibleTo tells whether this one is itself hidden within the form.
    EXPECT_FALSE(c<GrupoRadio>("nfse_iss_ret")->isVisibleTo(form.get()));

    // Unticking the first and ticking the last of 18 items gives the stored marks of 17 "0"
    // followed by "1".
    lista->item(0)->setCheckState(Qt::Unchecked);
    lista->item(17)->setCheckState(Qt::Checked);
    c<GrupoRadio>("rdModeloNFSE_numeram")->setItemIndex(1);
    c<QCheckBox>("chk_e_veiculo")->setChecked(true);
    c<QCheckBox>("chknenhum")->setChecked(true); // one kind of entry at a time
    c<QCheckBox>("chk_nota_Form_e_NFE")->setChecked(true);
    // 63 characters: 50 under the first key and 13 under edtMsnDif1_2.
    c<QLineEdit>("edtMsnDif1")->setText(QString(63, QLatin1Char('m')));
    c<QLineEdit>("edtDiasToler")->setText(QStringLiteral("5"));
    auto* bcIpi = c<QComboBox>("edtNota_I_E_BC_IPI");
    bcIpi->setCurrentIndex(2); // an item longer than the 50 characters kept
    salva();
    // The second save shows that the side effects do not pile up: NUMERO_NF must still hold one
    // NFE row.
    salva();
    EXPECT_FALSE(c<QCheckBox>("chk_e_veiculo")->isChecked());
    EXPECT_EQ(le(QStringLiteral("chk_e_veiculo")), QStringLiteral("NAO"));
    EXPECT_EQ(le(QStringLiteral("chknenhum")), QStringLiteral("SIM"));
    EXPECT_EQ(le(QStringLiteral("nfse_nat_trib_list")), QStringLiteral("000000000000000001"));
    EXPECT_EQ(le(QStringLiteral("rdModeloNFSE_numeram")), QStringLiteral("NFSE"));
    EXPECT_EQ(le(QStringLiteral("edtMsnDif1_2")), QString(13, QLatin1Char('m')));
    EXPECT_EQ(le(QStringLiteral("edtNota_I_E_BC_IPI")), bcIpi->itemText(2).left(50));
    abre();
    EXPECT_EQ(c<QComboBox>("edtNota_I_E_BC_IPI")->currentIndex(), 2); // the cut value chooses its item again
    EXPECT_EQ(valor(QStringLiteral("select count(*) from NUMERO_NF where TIPO_NOTA = 'NFE'")).toInt(), 1);
    // 190 is the reduced form that cnpjReduzido gives for a CNPJ ending in 0001-90.
    EXPECT_EQ(valor(QStringLiteral("select CNPJ_RED from NUMERO_NF where TIPO_NOTA = 'NFE'")).toInt(), 190);
    // The tolerance reaches the receivables database as well, committed by the form's save.
    EXPECT_EQ(receber->Busca_Valor_Referencia(QStringLiteral("edtDiasToler")), QStringLiteral("5"));
    // Another connection sees only what was committed, so this read proves that the save committed
    // the receivables database and did not just write to it.
    auto outra = std::make_unique<TdtmReceber>(*pathIB);
    outra->dtmConectBanco(true);
    EXPECT_EQ(outra->Busca_Valor_Referencia(QStringLiteral("edtDiasToler")), QStringLiteral("5"));
}

TEST_F(AreasVendasTest, ApprovalModelsKeepCodeAndPosition)
{
    abre();
    auto* modelo = c<QComboBox>("edtModeloCondicional");
    // The text must match the item with its final blank; findText would otherwise return -1 and
    // leave the combo without a choice.
    modelo->setCurrentIndex(modelo->findText(QStringLiteral("10 - Impressora Spooler ")));
    auto* devol = c<QComboBox>("edtModeloDevolucao");
    devol->setCurrentIndex(devol->count() - 1); // the empty last line
    c<QComboBox>("edtModeloPacoteVda")->setCurrentText(QStringLiteral("10 - Impressora Spooler "));
    salva();
    EXPECT_EQ(le(QStringLiteral("Modelo_condicional")), QStringLiteral("10"));
    // Two keys describe one choice: the model's code "10" and its position in the list, 4, counted
    // from 0.
    EXPECT_EQ(le(QStringLiteral("ModIdx_condicional")), QStringLiteral("4"));
    EXPECT_EQ(le(QStringLiteral("edtModeloDevolucao")), QString());
    // The empty line has no code to store, so the position 8 is what brings it back after a load.
    EXPECT_EQ(le(QStringLiteral("ModIdx_Devolucao")), QStringLiteral("8"));
    // The position wins over the code when they disagree.
    config->Grava_Valor_Referencia(QStringLiteral("Modelo_condicional"), QStringLiteral("02"));
    abre();
    EXPECT_EQ(c<QComboBox>("edtModeloCondicional")->currentText(), QStringLiteral("10 - Impressora Spooler "));
    EXPECT_EQ(c<QComboBox>("edtModeloDevolucao")->currentIndex(), 8);
    EXPECT_EQ(c<QComboBox>("edtModeloPacoteVda")->currentText(), QStringLiteral("10 - Impressora Spooler "));
}

// The form's save writes two databases in one operation: when the receivables part fails, its
// own write or its commit (two-phase), neither database keeps anything of the save, and the
// form says so.
TEST_F(AreasVendasTest, ASaveWhoseReceivablesPartFailsKeepsNothingInEitherDatabase)
{
    receber->dtmConectBanco(true);
    // The exception is committed before the trigger that names it is created. The trigger then
    // refuses only the value "9", on insert and on update, so other tolerances still pass.
    rec(QStringLiteral("CREATE EXCEPTION E_TOLERANCIA 'tolerancia recusada'"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    rec(QStringLiteral("CREATE TRIGGER TOLERANCIA_RECUSA FOR CONFIG_GERAL_REC BEFORE INSERT OR UPDATE AS BEGIN "
                       "IF (NEW.CAMPO_VALOR = '9') THEN EXCEPTION E_TOLERANCIA; END"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    vk::test::preparaFalhaCommit(*receber);
    // A second connection to each database, to check what another workstation sees. A write left
    // pending by the form would not show there.
    auto outroPrincipal = segundaEstacao();
    auto outroReceber = std::make_unique<TdtmReceber>(*pathIB);
    outroReceber->dtmConectBanco(true);
    // Runs a new query at each call and returns an empty text when there is no row. It reads the
    // table itself, so the value does not pass through the settings routines.
    auto principalDoOutro = [&] {
        vk::db::Query q(outroPrincipal->mainDb);
        q.setSql(QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'EDTDIASTOLER'"));
        q.Open();
        return q.Eof() ? QString() : q.Fields(0).AsString();
    };
    vk::test::ScriptedDialogs dialogs;
    // The two cases fail at different moments. "9" is stopped by the trigger while the value is
    // being written; "7" is accepted by the trigger and fails only when the receivables database
    // is asked to commit.
    struct Caso {
        const char* causa;
        const char* dias;
        bool recusaCommit; // else its write is refused
    } casos[] = {{"write refused", "9", false}, {"commit refused", "7", true}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.causa);
        // A new form for each case, so nothing typed in the failed save before it is carried over.
        abre();
        c<QLineEdit>("edtDiasToler")->setText(QLatin1String(k.dias));
        if (k.recusaCommit)
            vk::test::recusaCommits(*receber);
        // Queued before the save, because the message box opens and has to be answered while
        // SalvarTudo is still running.
        dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).click(QStringLiteral("OK"));
        EXPECT_FALSE(form->SalvarTudo());
        // Commits are accepted again before the next save, which needs them; the last one below
        // uses the same databases and must succeed.
        if (k.recusaCommit)
            vk::test::aceitaCommits(*receber);
        // Neither this workstation nor another one sees the tolerance in either database.
        EXPECT_EQ(le(QStringLiteral("edtDiasToler")), QString());
        EXPECT_EQ(principalDoOutro(), QString());
        // Read on the form's own connection, which would see its pending writes: an empty answer
        // means they were rolled back, not merely left uncommitted.
        EXPECT_EQ(receber->Busca_Valor_Referencia(QStringLiteral("edtDiasToler")), QString());
        EXPECT_EQ(outroReceber->Busca_Valor_Referencia(QStringLiteral("edtDiasToler")), QString());
    }
    // With the cause gone the same save keeps both.
    c<QLineEdit>("edtDiasToler")->setText(QStringLiteral("7"));
    salva();
    EXPECT_EQ(principalDoOutro(), QStringLiteral("7"));
    EXPECT_EQ(outroReceber->Busca_Valor_Referencia(QStringLiteral("edtDiasToler")), QStringLiteral("7"));
}

} // namespace
