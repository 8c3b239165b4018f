/*
 * Describes the settings of service orders as a list of rows, each holding the key, the kind of
 * control, the way the value is written and the label. Small lambdas inside catalogoOS append the
 * radios, check boxes and memos to one shared vector, and the remaining rows are pushed directly.
 * The order of these calls is therefore the order of the result. All rows share one area and one
 * tab, and a member that a row does not name keeps the default of ChaveConfig. No value is loaded
 * or saved here.
 */
#include "ConfigCatalogo.h"

namespace vk::config {

namespace {

// Two entries, "Config do PC" and "<saida Spooler>", are not port names, so the text can't be
// taken as a device without a check. The choice is stored as text, hence rewording an entry leaves
// rows already saved with the old wording. The list is built during static initialisation, so
// catalogoOS must not be called from the initialiser of a global in another file, which may run
// earlier.
const QStringList kPortas = {
    QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
    QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
    QStringLiteral("COM9"), QStringLiteral("Config do PC"), QStringLiteral("<saida Spooler>"),
    QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("LPT4"),
    QStringLiteral("LPT5"), QStringLiteral("LPT6")};

} // namespace

// How service orders work and print.
std::vector<ChaveConfig> catalogoOS()
{
    const QString aba = QString::fromUtf8("Ordem de serviço");
    const QString area = QStringLiteral("OS");
    std::vector<ChaveConfig> v;
    // The two lists run in parallel: itens is what the user sees, palavras what is stored, matched
    // by position. They must have the same length and order, and padrao must be one of the stored
    // words, not a label. The lists are taken by value so that they can be moved into the row.
    auto radio = [&](const char* chave, const char* rotulo, QStringList itens, QStringList palavras,
                     const char* padrao) {
        // Keys and default are read as Latin-1, one character per byte, so they must stay plain
        // ASCII; an accented letter saved as UTF-8 would become two characters. Labels go through
        // fromUtf8 and may carry accents.
        v.push_back({.area = area, .chave = QLatin1String(chave), .controle = Controle::Radio,
                     .gravacao = Gravacao::Palavra, .aba = aba, .rotulo = QString::fromUtf8(rotulo),
                     .padrao = QLatin1String(padrao), .itens = std::move(itens), .valores = std::move(palavras)});
    };
    auto u = [](const char* t) { return QString::fromUtf8(t); };
    // Picking the second label, "Loja de assistência", stores "ASSISTENCIA"; the default
    // "MECANICA" belongs to the first.
    radio("edtModeloOS", "Modelo de Ordem de Serviço", {u("Oficina mecânica"), u("Loja de assistência")},
          {u("MECANICA"), u("ASSISTENCIA")}, "MECANICA");
    radio("edtComissaoOS", "Buscar comisão  para produtos da O.S",
          {u("Mecânico/Técnico"), u("Produto"), u("Departamento")},
          {u("MECANICO/TECNICO"), u("PRODUTO"), u("DEPARTAMENTO")}, "MECANICO/TECNICO");
    // The option marked as disabled keeps its place because it holds the pairing together.
    // Dropping only its label would move "Impressão form mod 03" onto the word "MODO FORM MOD 02";
    // label and word have to go together.
    radio("edtModeloImpressaoOS", "Modelo de impressão da O.S.",
          {u("Impressão modo texto"), u("Impressão modo gráfico"), u("Impressão form mod 01 ( Custom )"),
           u("Impressão form mod 02 ( desativada )"), u("Impressão form mod 03 ( Custom - Brisvel )"),
           u("Impressão form mod 04 ( Custom - Tolvane )")},
          {u("MODO TEXTO"), u("MODO GRAFICO"), u("MODO FORM MOD 01"), u("MODO FORM MOD 02"), u("MODO FORM MOD 03"),
           u("MODO FORM MOD 04")},
          "MODO TEXTO");
    radio("edtEtiquetasOS", "Etiquetas O.S.", {u("Sem etiquetas"), u("Etiquetas Modelo 01")}, {u("SEM"), u("MOD1")},
          "SEM");
    // Anything but the first two words reads as the product's name, a missing row included.
    radio("edtOrdemPrintProduto", "Ordem de impressão dos produtos",
          {u("Codigo reduzido"), u("Data de lançamento"), u("Nome do produto")}, {u("CODIGO"), u("DATA"), u("NOME")},
          "NOME");

    // No default is given, so these boxes start from whatever ChaveConfig itself sets for padrao.
    auto check = [&](const char* chave, const char* rotulo) {
        v.push_back({.area = area, .chave = QLatin1String(chave), .controle = Controle::Check,
                     .gravacao = Gravacao::SimNao, .aba = aba, .rotulo = QString::fromUtf8(rotulo)});
    };
    check("chkOsNaoReporNro", "Não executar reposição de número de O.S.");
    check("chkNotCodBar_ItemOS", "Não imprimir Codigo Barras - no item da OS");
    check("chkLogoGrande", "Mostrar logo grande no cabeçalho de impressão da O.S. gráfica");
    // A check box in spite of the "edt" in its key: the row is stored as yes or no and holds no
    // text.
    check("edtComplemento_OS", "Complemento do produto na O.S. / permitir códigos repetidos");
    check("chkImprimircompl_OS", "Imprimir somente o complemento na O.S.");
    check("chkVlrUnit_0_OS", "Liberar itens com valor unitário = 0");
    check("chkBloqOSFaturada", "Bloquear exclusão de O.S. ja faturada");
    check("chkVerVeiculoEmp", "Visualizar dados dos veículos da empresa");
    check("chkOrdemProducao", "Impressão da ordem para produção (sem valores) ");
    check("chkBlocComissao", "Bloquear edição da comissão dos técnicos na ordem");
    check("chkOsPrintRecFezConc", "Imprimir dados ( Quem recebeu / fez / concluiu )");
    // The footer text itself is a row of its own, MEMOOS_ASS, just as chkMsgProduto_OS has
    // memoMsgProduto_os. The keys are spelled differently, so neither can be derived from the
    // other.
    check("chkMemoOS_Ass", "Mensagem de rodapé O.S. Assistência / Mecanica");
    check("chkMsgProduto_OS", "Exibir mensagem de dados do produto");
    check("chkPrintNotaPromOS", "Solicitar impressão de Nota promissória");

    // edtImagemOS names the control, while the value is kept under the two keys of chavesGravadas.
    // Code that looks for a stored row has to use those two.
    v.push_back({.area = area, .chave = QStringLiteral("edtImagemOS"), .controle = Controle::Texto,
                 .gravacao = Gravacao::DuasChaves, .aba = aba, .rotulo = u("Logo da ordem de serviço"),
                 .tamanho = 100, .chavesGravadas = {QStringLiteral("edtImagemOS1"), QStringLiteral("edtImagemOS2")}});
    v.push_back({.area = area, .chave = QStringLiteral("edtDescicaoAcres"), .controle = Controle::Texto,
                 .gravacao = Gravacao::Texto, .aba = aba,
                 .rotulo = u("Descrição do campo acrescimo no fechamento da ordem")});
    // Memos differ from the one-line texts by longo being set and the size being 0. The last
    // parameter is false unless given, and memo_imp_pcs_MdCupom is the one call that passes true.
    auto memo = [&](const char* chave, const char* rotulo, bool oculto = false) {
        v.push_back({.area = area, .chave = QLatin1String(chave), .controle = Controle::Memo,
                     .gravacao = Gravacao::Texto, .aba = aba, .rotulo = QString::fromUtf8(rotulo), .tamanho = 0,
                     .longo = true, .oculto = oculto});
    };
    memo("MEMOOS_ASS", "Mensagem de rodapé da O.S.");
    memo("memoMsgProduto_os",
         "Mensagem de dados do produto (ex: Codigo reduzido = <COD_RED>, Nome = <Nom_mer>, "
         "Valor = <Vlr_Ven#0.00> ou  <Vlr_Ven> )");
    memo("memo_imp_pcs_MdCupom", "Impressoras por computador - Modo Cupom", true);
    memo("memoOs_Mec_Orc", "Mensagem de orçamento Mecanica");
    // Port and model of this print mode are separate rows. In the model list that follows, code
    // and position differ: "10 - Impressora Spooler" is at position 1 and "13" at position 4, so
    // the two must not be used in place of each other.
    v.push_back({.area = area, .chave = QStringLiteral("edtPortaMdCupom"), .controle = Controle::Combo,
                 .gravacao = Gravacao::Texto, .aba = aba, .rotulo = u("Porta de saída  Modo Cupom"), .itens = kPortas});
    // The model is kept twice by the area's routine: "0" + the code digits, and the item index.
    v.push_back({.area = area, .chave = QStringLiteral("Modelo_MdCupom"), .controle = Controle::Combo,
                 .gravacao = Gravacao::Nenhuma, .aba = aba,
                 .rotulo = u("Modelo de impressão da autorização Modo  Cupom"),
                 .itens = {u("01 - Impressora nao fiscal ( com? / lpt? )"), u("10 - Impressora Spooler "),
                           u("11 - Impressora daruma ( dll/com )"), u("12 - Impressora bematech ( dll/com )"),
                           u("13 - Impressora epson ( dll/com )")},
                 .somenteLista = true});
    return v;
}

} // namespace vk::config
