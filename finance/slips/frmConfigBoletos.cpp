/*
 * Builds and runs the window that edits the slip settings of each bank. The table made by
 * paginas() drives it: montaPagina turns it into tabs and controls registered by key, leCampos
 * fills them, recusa checks them and gravaCampos stores them. Pages without wallets load together
 * and save together under btnSalvar; a wallet page opens one wallet in a hidden panel and saves it
 * alone. Both saves check first, write inside an Operacao and end with one commit. The tab index
 * picks the page and is also the key of the wallet maps.
 */
#include "frmConfigBoletos.h"

#include <QDir>
#include <QFrame>
#include <QToolButton>

#include <platform/ui/Align.h>

#include <core/DialogosArquivo.h>
#include <core/Mensagens.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <finance/slips/rules/CodigosBoleto.h>
#include <finance/slips/rules/ConfigBoletos.h>
#include <base/frmfuncvkq.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

// The kind of a field decides three things at once: the control montaPagina builds, the check
// recusa makes and the text gravaCampos stores. Kinds without a case of their own in those
// switches fall to the default, a plain line edit stored as typed.
enum class TipoCampo { Texto, Numero, Inteiro, Codigo, Cnpj, Marca, Escolha, Pasta, Conta };

// One setting of a page. `chave` is the storage key, the control's object name and its key in
// m_controles, so it must be unique over all the pages: a repeated key would replace the earlier
// control in the map. The factories below fill the members by position, so their order matters.
struct TfrmConfigBoletosJanela::Campo {
    QString chave, legenda;
    TipoCampo tipo = TipoCampo::Texto;
    // Codigo: the digits a code must have (0: any); Cnpj: 11 also allowed (a CPF).
    int digitos = 0;
    bool aceitaCpf = false;
    // Two parallel lists: the radio button showing itens[i] is stored as codigos[i]. They must
    // have the same length and order, because gravaCampos indexes one with a position found in the
    // other.
    QStringList itens{}, codigos{};
    // Position of the radio button checked when the window is built; -1 leaves the group with none
    // checked.
    int inicial = -1;
    // A choice with no item chosen saves this (empty: nothing written).
    QString semEscolha{};
    // Text the line edit is created with. On a page without wallets it stays there while the key
    // has no stored value, because leCampos skips empty values.
    QString padrao{};
};

// One tab. Without wallets each key has a single value for the bank; with `carteiras` the same
// keys are kept once per wallet number, and the three keys below say how such a wallet is marked,
// named and removed.
struct TfrmConfigBoletosJanela::Pagina {
    QString titulo, prefixo;
    bool carteiras = false;
    // `chaveAtivo` gets "SIM" when a wallet is confirmed and, with `chaveNome`, selects the rows
    // listed in the wallet box. `prefixoElimina` is what Elimina_Carteira receives; it is separate
    // from `prefixo` because on most wallet pages it has no final underscore, as in "CEF" beside
    // "CEF_".
    QString chaveAtivo{}, chaveNome{}, prefixoElimina{};
    std::vector<Campo> campos{};
};

namespace {

using Campo = TfrmConfigBoletosJanela::Campo;
using Pagina = TfrmConfigBoletosJanela::Pagina;

Campo texto(const QString& k, const QString& l) { return {k, l, TipoCampo::Texto}; }
Campo numero(const QString& k, const QString& l) { return {k, l, TipoCampo::Numero}; }
Campo inteiro(const QString& k, const QString& l) { return {k, l, TipoCampo::Inteiro}; }
// With `digitos` left at 0 recusa accepts a code of any length.
Campo codigo(const QString& k, const QString& l, int digitos = 0) { return {k, l, TipoCampo::Codigo, digitos}; }
Campo marca(const QString& k, const QString& l) { return {k, l, TipoCampo::Marca}; }
// Makes a radio group. `semEscolha` matters when no button is checked at saving; if it is empty
// too, the stored key is left untouched. Inside the window's methods the name escolha means the
// member that reads a group, not this factory.
Campo escolha(const QString& k, const QString& l, const QStringList& itens, const QStringList& codigos, int inicial = -1,
              const QString& semEscolha = {})
{
    Campo c{k, l, TipoCampo::Escolha};
    c.itens = itens;
    c.codigos = codigos;
    c.inicial = inicial;
    c.semEscolha = semEscolha;
    return c;
}

const QStringList kSimNao{QStringLiteral("Sim"), QStringLiteral("Nao")};
const QStringList kCodSimNao{QStringLiteral("SIM"), QStringLiteral("NAO")};

// What every bank keeps: name, document, agency and account, lines, rates, protest, folder.
std::vector<Campo> comuns(const QString& p, bool cpf, int digitosCc, bool juros = true, bool distribuicao = true, bool protesto = true)
{
    // The document box takes 14 digits, and also 11 when `cpf` is true; the label and the check
    // are both set from the same flag so that they agree.
    Campo cnpj{p + QStringLiteral("CNPJ"), cpf ? QStringLiteral("CNPJ / CPF") : QStringLiteral("CNPJ"), TipoCampo::Cnpj};
    cnpj.aceitaCpf = cpf;
    // These keys are the page's prefix plus a fixed ending, so "SC_" gives SC_NOME, SC_CNPJ and so
    // on. doCedente depends on the NOME and CNPJ endings to find the boxes it fills from the
    // company.
    std::vector<Campo> c{texto(p + QStringLiteral("NOME"), QStringLiteral("Nome do cedente")),
                         cnpj,
                         codigo(p + QStringLiteral("AG"), QStringLiteral("Agência")),
                         codigo(p + QStringLiteral("CC"), QStringLiteral("Código cedente"), digitosCc),
                         texto(p + QStringLiteral("LIN1"), QStringLiteral("Instrução 1")),
                         texto(p + QStringLiteral("LIN2"), QStringLiteral("Instrução 2")),
                         texto(p + QStringLiteral("LIN3"), QStringLiteral("Instrução 3")),
                         texto(p + QStringLiteral("LOCALPGTO"), QStringLiteral("Local de pagamento"))};
    // Left out for the BAN_ page, which adds its own interest per month under BAN_JA_MES.
    if (juros) c.push_back(numero(p + QStringLiteral("JA"), QStringLiteral("% Juro ao dia de atraso")));
    c.insert(c.end(), {numero(p + QStringLiteral("MA"), QStringLiteral("% Multa por atraso")),
                       numero(p + QStringLiteral("VLRBOLETO"), QStringLiteral("Tarifa do boleto")),
                       inteiro(p + QStringLiteral("DP"), QStringLiteral("Dias para protesto")),
                       marca(p + QStringLiteral("PRINTJUROS"), QStringLiteral("Imprimir no boleto (juros)")),
                       marca(p + QStringLiteral("PRINTMULTA"), QStringLiteral("Imprimir no boleto (multa)")),
                       marca(p + QStringLiteral("PRINTVLRBOL"), QStringLiteral("Imprimir no boleto (tarifa)")),
                       marca(p + QStringLiteral("PRINTPROTESTO"), QStringLiteral("Imprimir no boleto (protesto)"))});
    // The IT_ and SICB_ pages pass false here and add a PA group with three choices of their own.
    // Keeping this one as well would put two groups under the same key, and only the later would
    // be read and saved.
    if (protesto)
        c.push_back(escolha(p + QStringLiteral("PA"), QStringLiteral("Protesto automático"), kSimNao, kCodSimNao, -1, QStringLiteral("NAO")));
    // No button starts checked, yet a save still writes "NAO" through `semEscolha`, so the key
    // does not stay empty.
    c.push_back(escolha(p + QStringLiteral("AT"), QStringLiteral("Aceite do título"), kSimNao, kCodSimNao, -1, QStringLiteral("NAO")));
    if (distribuicao)
        c.push_back(escolha(p + QStringLiteral("DISTRIB"), QStringLiteral("Distribuição"),
                            {QStringLiteral("Banco distribui"), QStringLiteral("Cliente distribui")},
                            {QStringLiteral("BANCO"), QStringLiteral("CLIENTE")}, -1, QStringLiteral("CLIENTE")));
    // The account field stores the account's code and shows its name; montaPagina fills its list
    // from m_contas.
    c.insert(c.end(), {Campo{p + QStringLiteral("DAR"), QStringLiteral("Pasta da remessa"), TipoCampo::Pasta},
                       inteiro(p + QStringLiteral("UR"), QStringLiteral("Última remessa")),
                       Campo{p + QStringLiteral("CT_DIN"), QStringLiteral("Conta bancária"), TipoCampo::Conta}});
    return c;
}

// The first button, "J", starts checked. leCampos recognises these keys by their ending
// TIPOCLIENTE and returns to that button when a wallet has no known value.
Campo tipoCliente(const QString& p)
{
    return escolha(p + QStringLiteral("TIPOCLIENTE"), QStringLiteral("Cedente"), {QStringLiteral("CNPJ"), QStringLiteral("CPF")},
                   {QStringLiteral("J"), QStringLiteral("F")}, 0, QStringLiteral("J"));
}

// Builds the table of banks. The position in this vector becomes the tab index and the key of the
// wallet maps, so reordering the blocks reorders the tabs; nothing is stored by position. Field
// order within a page is the order on the screen.
std::vector<Pagina> paginas()
{
    std::vector<Pagina> v;
    // Takes the common fields by value and appends the bank's own, so the shared ones come first
    // on the page.
    const auto mais = [](std::vector<Campo> a, std::initializer_list<Campo> b) {
        a.insert(a.end(), b);
        return a;
    };
    {
        // By position: title, key prefix, wallets yes, key of the active mark, key of the wallet's
        // name, prefix for removal. Pages that stop after the prefix have no wallets.
        Pagina p{QStringLiteral("Sicredi ( 748 )"), QStringLiteral("SC_"), true, QStringLiteral("SC_ATIVO"), QStringLiteral("SC_NOME_CRT"),
                 QStringLiteral("SC_")};
        p.campos = mais(comuns(QStringLiteral("SC_"), true, 0, true, false),
                        {texto(QStringLiteral("SC_PO"), QStringLiteral("Posto")), inteiro(QStringLiteral("SC_D_NEG"), QStringLiteral("Dias para negativar")),
                         marca(QStringLiteral("SC_COMPROVANTE"), QStringLiteral("Imprimir comprovante de entrega")), tipoCliente(QStringLiteral("SC_")),
                         escolha(QStringLiteral("SC_TJ"), QStringLiteral("Tipo de juros"), {QStringLiteral("Valor"), QStringLiteral("Percentual")},
                                 {QStringLiteral("VALOR"), QStringLiteral("PERCENTUAL")}, -1, QStringLiteral("VALOR")),
                         escolha(QStringLiteral("SC_PT"), QStringLiteral("Postagem do título"), {QStringLiteral("Postar o título"), QStringLiteral("Nao postar")},
                                 {QStringLiteral("POSTAR"), QStringLiteral("NAO POSTAR")}, -1, QStringLiteral("POSTAR")),
                         escolha(QStringLiteral("SC_F_D_P"), QStringLiteral("Forma de protesto"), {QStringLiteral("dias corridos"), QStringLiteral("dias úteis")},
                                 {QStringLiteral("DIAS CORRIDOS"), QStringLiteral("DIAS UTEIS")}, 1, QStringLiteral("DIAS CORRIDOS")),
                         escolha(QStringLiteral("SC_NEGATIVA"), QStringLiteral("Negativar automático"), kSimNao, kCodSimNao, -1, QStringLiteral("NAO")),
                         escolha(QStringLiteral("SC_MOD_IMP"), QStringLiteral("Modelo de impressão"), {QStringLiteral("Folha A4"), QStringLiteral("Carnê")},
                                 {QStringLiteral("0"), QStringLiteral("1")}, 0, QStringLiteral("0"))});
        v.push_back(p);
    }
    {
        // With no wallets there is no active key in the page itself; BAN_ATIVO is an ordinary
        // check box among the fields and is saved with the others.
        Pagina p{QStringLiteral("Banrisul ( 041 )"), QStringLiteral("BAN_")};
        p.campos = mais(comuns(QStringLiteral("BAN_"), false, 0, false),
                        {marca(QStringLiteral("BAN_ATIVO"), QStringLiteral("Banrisul ativo")),
                         numero(QStringLiteral("BAN_JA_MES"), QStringLiteral("% Juro por mês de atraso")),
                         codigo(QStringLiteral("BAN_CC_FB"), QStringLiteral("Código do cedente fornecido pela agência")),
                         texto(QStringLiteral("BAN_AG_CC_IMPRESSAO"), QStringLiteral("Agência / Código cedente (impressão)")),
                         texto(QStringLiteral("BAN_DADOS1"), QStringLiteral("Endereço do cedente")),
                         texto(QStringLiteral("BAN_COD_OFFICE_BANK"), QStringLiteral("Código do cliente no Office Banking")),
                         escolha(QStringLiteral("BAN_TIPOCART"), QStringLiteral("Tipo de carteira"),
                                 {QStringLiteral("1 - Simples ( 8050 )"), QStringLiteral("R - Desconto dupl. ( 6030 )")}, {QStringLiteral("1"), QStringLiteral("R")}),
                         escolha(QStringLiteral("BAN_CNAB"), QStringLiteral("Layout CNAB"), {QStringLiteral("240 posições"), QStringLiteral("400 posições")},
                                 {QStringLiteral("240"), QStringLiteral("400")}, 1, QStringLiteral("400")),
                         escolha(QStringLiteral("BAN_MOD_IMP"), QStringLiteral("Modelo de impressão"), {QStringLiteral("Folha A4"), QStringLiteral("Carnê")},
                                 {QStringLiteral("0"), QStringLiteral("1")}, 0, QStringLiteral("0"))});
        v.push_back(p);
    }
    {
        Pagina p{QStringLiteral("Banco do Brasil ( 001 )"), QStringLiteral("BB_")};
        // Kept in a variable so that the label of one common field can be changed before the
        // page's own fields are added; the key BB_JA stays as it is.
        std::vector<Campo> c = comuns(QStringLiteral("BB_"), false, 0);
        for (Campo& x : c)
            // Banco do Brasil's interest is typed, kept and sent per month, as typed.
            if (x.chave == QLatin1String("BB_JA")) x.legenda = QStringLiteral("% Juro ao mês de atraso");
        // The default shows until a value is stored under the key; the first save then writes
        // whatever the box holds, so an untouched box stores "17".
        Campo carteira = codigo(QStringLiteral("BB_NCARTEIRA"), QStringLiteral("Nº da carteira ( *17 )"));
        carteira.padrao = QStringLiteral("17");
        Campo variacao = codigo(QStringLiteral("BB_VARIACAO_CRT"), QStringLiteral("Variação da carteira ( *019 )"));
        variacao.padrao = QStringLiteral("019");
        // BB_TIPOCART has neither a starting button nor a value for no choice: until one is
        // picked, saving writes nothing under that key.
        p.campos = mais(c, {marca(QStringLiteral("BB_ATIVO"), QStringLiteral("Banco do Brasil ativo")),
                            codigo(QStringLiteral("BB_CODCONVBANCO"), QStringLiteral("Codigo convênio do banco")), carteira, variacao,
                            escolha(QStringLiteral("BB_TIPOCART"), QStringLiteral("Tipo de carteira"),
                                    {QStringLiteral("Simples"), QStringLiteral("Vinculada"), QStringLiteral("Descontada")},
                                    {QStringLiteral("07"), QStringLiteral("02"), QStringLiteral("04")}),
                            texto(QStringLiteral("BB_ENDERECO_CED"), QStringLiteral("Endereço do cedente")),
                            texto(QStringLiteral("BB_CIDADE_UF_CEP"), QStringLiteral("Cidade / UF / CEP"))});
        v.push_back(p);
    }
    {
        Pagina p{QStringLiteral("Caixa Economica Federal ( 104 )"), QStringLiteral("CEF_"), true, QStringLiteral("CEF_ATIVO"),
                 QStringLiteral("CEF_NOME_CRT"), QStringLiteral("CEF")};
        // CEF_TP_CPF answers "is it a CPF", so the CNPJ button is stored as "NAO" and the CPF
        // button as "SIM"; gravaCampos adds the opposite answer under CEF_TP_CNPJ. The print
        // model's key starts with CX_ and its codes are "A4" and "CA", unlike the "0" and "1" of
        // other pages.
        p.campos = mais(comuns(QStringLiteral("CEF_"), true, 0),
                        {codigo(QStringLiteral("CEF_AG_DV"), QStringLiteral("Dígito da agência")),
                         codigo(QStringLiteral("CEF_CC_FB"), QStringLiteral("Código do cedente fornecido pela agência ( so p/ SICOB )")),
                         texto(QStringLiteral("CEF_ENDERECO1"), QStringLiteral("Endereço 1")), texto(QStringLiteral("CEF_ENDERECO2"), QStringLiteral("Endereço 2")),
                         escolha(QStringLiteral("CEF_TP_CPF"), QStringLiteral("Cedente"), {QStringLiteral("CNPJ"), QStringLiteral("CPF")},
                                 {QStringLiteral("NAO"), QStringLiteral("SIM")}, 0, QStringLiteral("NAO")),
                         escolha(QStringLiteral("CEF_TIPO_CRT_SR"), QStringLiteral("Tipo de carteira"),
                                 {QStringLiteral("Simples"), QStringLiteral("Rapida"), QStringLiteral("Descontada")},
                                 {QStringLiteral("CS"), QStringLiteral("CR"), QStringLiteral("CD")}, 1, QStringLiteral("CD")),
                         escolha(QStringLiteral("CEF_LAYOUT_COB"), QStringLiteral("Layout de cobrança"), {QStringLiteral("SICOB"), QStringLiteral("SIGCB")},
                                 {QStringLiteral("SICOB"), QStringLiteral("SIGCB")}, 0, QStringLiteral("SICOB")),
                         escolha(QStringLiteral("CX_MOD_IMP"), QStringLiteral("Modelo de impressão"), {QStringLiteral("Folha A4"), QStringLiteral("Carnê")},
                                 {QStringLiteral("A4"), QStringLiteral("CA")}, 0, QStringLiteral("A4"))});
        v.push_back(p);
    }
    {
        Pagina p{QStringLiteral("Itau ( 341 )"), QStringLiteral("IT_")};
        // The last argument drops the common yes/no protest group, since IT_PA below tells two
        // kinds of "yes" apart: SIM1 and SIM2.
        std::vector<Campo> c = comuns(QStringLiteral("IT_"), false, 0, true, true, false);
        p.campos = mais(c, {marca(QStringLiteral("IT_ATIVO"), QStringLiteral("Itaú ativo")),
                            escolha(QStringLiteral("IT_PA"), QStringLiteral("Protesto automático"),
                                    {QStringLiteral("Sim - 1 dias corridos"), QStringLiteral("Sim - 2 dias úteis"), QStringLiteral("Nao")},
                                    {QStringLiteral("SIM1"), QStringLiteral("SIM2"), QStringLiteral("NAO")}, -1, QStringLiteral("NAO")),
                            codigo(QStringLiteral("IT_AG_DV"), QStringLiteral("Dígito agência / conta")),
                            codigo(QStringLiteral("IT_TIPO_CRT_SR"), QStringLiteral("Carteira"), 3),
                            texto(QStringLiteral("IT_ENDERECO1"), QStringLiteral("Endereço 1")), texto(QStringLiteral("IT_ENDERECO2"), QStringLiteral("Endereço 2")),
                            texto(QStringLiteral("IT_SACAVAL"), QStringLiteral("Sacador / Avalista")),
                            Campo{QStringLiteral("IT_SAC_CNPJ"), QStringLiteral("CNPJ do sacador"), TipoCampo::Cnpj},
                            texto(QStringLiteral("IT_SACRUA"), QStringLiteral("Rua")), texto(QStringLiteral("IT_SACBAIRRO"), QStringLiteral("Bairro")),
                            texto(QStringLiteral("IT_SACCIDADE"), QStringLiteral("Cidade")), texto(QStringLiteral("IT_SACUF"), QStringLiteral("UF")),
                            texto(QStringLiteral("IT_SACCEP"), QStringLiteral("Cep")),
                            escolha(QStringLiteral("IT_CNAB"), QStringLiteral("Layout CNAB"), {QStringLiteral("240 posições"), QStringLiteral("400 posições")},
                                    {QStringLiteral("240"), QStringLiteral("400")}, 0, QStringLiteral("400"))});
        v.push_back(p);
    }
    {
        Pagina p{QStringLiteral("Bradesco ( 237 )"), QStringLiteral("BRD_"), true, QStringLiteral("BRD_ATIVO"), QStringLiteral("BRD_NOME_CRT"),
                 QStringLiteral("BRD")};
        p.campos = mais(comuns(QStringLiteral("BRD_"), true, 0),
                        {codigo(QStringLiteral("BRD_AG_DV"), QStringLiteral("Dígito da agência")), codigo(QStringLiteral("BRD_CC_DV"), QStringLiteral("Dígito da conta")),
                         codigo(QStringLiteral("BRD_TIPO_CRT_SR"), QStringLiteral("Carteira")), codigo(QStringLiteral("BRD_COD_EMP"), QStringLiteral("Código da empresa")),
                         marca(QStringLiteral("BRD_PRINTOBSCLIENTE"), QStringLiteral("Imprimir OBS de cliente no Boleto")),
                         texto(QStringLiteral("BRD_ENDERECO_CED"), QStringLiteral("Endereço do cedente")),
                         texto(QStringLiteral("BRD_CIDADE_UF_CEP"), QStringLiteral("Cidade / UF / CEP")), tipoCliente(QStringLiteral("BRD_"))});
        v.push_back(p);
    }
    {
        Pagina p{QStringLiteral("HSBC ( 399 )"), QStringLiteral("HSBC_"), true, QStringLiteral("HSBC_ATIVO"), QStringLiteral("HSBC_NOME_CRT"),
                 QStringLiteral("HSBC")};
        // The cedente code must have 11 digits here and the starting number 5; recusa counts
        // digits only, so punctuation between them does not matter.
        p.campos = mais(comuns(QStringLiteral("HSBC_"), false, 11),
                        {codigo(QStringLiteral("HSBC_NRO_NN"), QStringLiteral("Número inicial (nosso número )"), 5),
                         texto(QStringLiteral("HSBC_DADOS1"), QStringLiteral("Endereço 1")), texto(QStringLiteral("HSBC_DADOS2"), QStringLiteral("Endereço 2"))});
        v.push_back(p);
    }
    {
        Pagina p{QStringLiteral("Santander ( 033 )"), QStringLiteral("SANT_"), true, QStringLiteral("SANT_ATIVO"), QStringLiteral("SANT_NOME_CRT"),
                 QStringLiteral("SANT")};
        // The cedente code must have 7 digits and the transmission code 20. The acceptance group
        // SANT_AT comes from the common fields, but gravaCampos does not read its buttons.
        p.campos = mais(comuns(QStringLiteral("SANT_"), false, 7),
                        {codigo(QStringLiteral("SANT_CTA"), QStringLiteral("Nº da conta")),
                         codigo(QStringLiteral("SANT_COD_TRA"), QStringLiteral("Codigo de transmissão"), 20),
                         texto(QStringLiteral("SANT_DADOS1"), QStringLiteral("Endereço 1")), texto(QStringLiteral("SANT_DADOS2"), QStringLiteral("Endereço 2")),
                         escolha(QStringLiteral("SANT_TIPOCART"), QStringLiteral("Tipo de carteira"),
                                 {QStringLiteral("1 - Eletronica com registro"), QStringLiteral("5 - Rapida com registro")},
                                 {QStringLiteral("1"), QStringLiteral("5")}, -1, QStringLiteral("1")),
                         escolha(QStringLiteral("SANT_CNAB"), QStringLiteral("Layout CNAB"), {QStringLiteral("240 posições"), QStringLiteral("400 posições")},
                                 {QStringLiteral("240"), QStringLiteral("400")}, 1, QStringLiteral("400"))});
        v.push_back(p);
    }
    {
        Pagina p{QStringLiteral("Cressol ( 237 - compensa com bradesco )"), QStringLiteral("CRS_"), true, QStringLiteral("CRS_ATIVO"),
                 QStringLiteral("CRS_NOME_CRT"), QStringLiteral("CRS")};
        // CRS_CEDENTE and CRS_AG_DV are shown or hidden by the choice in CRS_LAYOUT, the last
        // field of this list; the constructor makes that link once the controls exist.
        p.campos = mais(comuns(QStringLiteral("CRS_"), true, 0),
                        {codigo(QStringLiteral("CRS_AG_DV"), QStringLiteral("Dígito da agência")), codigo(QStringLiteral("CRS_CC_DV"), QStringLiteral("Dígito da conta")),
                         codigo(QStringLiteral("CRS_CEDENTE"), QStringLiteral("Código do cedente")), codigo(QStringLiteral("CRS_CONVENIO"), QStringLiteral("Convênio")),
                         numero(QStringLiteral("CRS_NNINICIAL"), QStringLiteral("NN Inicial")), numero(QStringLiteral("CRS_NNFINAL"), QStringLiteral("NN Final")),
                         numero(QStringLiteral("CRS_NNATUAL"), QStringLiteral("NN Atual")),
                         texto(QStringLiteral("CRS_SAC_AVAL_CNPJ"), QStringLiteral("Sacador - Avalista  / CNPJ")),
                         marca(QStringLiteral("CRS_PRINTOBSCLIENTE"), QStringLiteral("Imprimir OBS de cliente no Boleto")),
                         marca(QStringLiteral("CRS_COMPROVANTE"), QStringLiteral("Imprimir comprovante de entrega")),
                         texto(QStringLiteral("CRS_ENDERECO_CED"), QStringLiteral("Endereço do cedente")),
                         texto(QStringLiteral("CRS_CIDADE_UF_CEP"), QStringLiteral("Cidade / UF / CEP")), tipoCliente(QStringLiteral("CRS_")),
                         escolha(QStringLiteral("CRS_LAYOUT"), QStringLiteral("Layout do arquivo"), {QStringLiteral("237 - Bradesco"), QStringLiteral("133 - Cresol CNAB 400")},
                                 {QStringLiteral("BRADESCO"), QStringLiteral("CRESOL")}, 0, QStringLiteral("BRADESCO"))});
        v.push_back(p);
    }
    {
        Pagina p{QStringLiteral("SICOOB ( 756 )"), QStringLiteral("SICB_"), true, QStringLiteral("SICB_ATIVO"), QStringLiteral("SICB_NOME_CRT"),
                 QStringLiteral("SICB")};
        std::vector<Campo> c = comuns(QStringLiteral("SICB_"), true, 0, true, true, false);
        // SICB_PA has a third code, "NEG", so it cannot be treated as a yes/no key. With no button
        // checked nothing is written for it.
        p.campos = mais(c, {escolha(QStringLiteral("SICB_PA"), QStringLiteral("Protesto / Negativar"),
                                    {QStringLiteral("Sim - Protesto"), QStringLiteral("Nao - Protesto"), QStringLiteral("Sim - Negativar sem protesto")},
                                    {QStringLiteral("SIM"), QStringLiteral("NAO"), QStringLiteral("NEG")}),
                            codigo(QStringLiteral("SICB_AG_DV"), QStringLiteral("Dígito da agência")),
                            codigo(QStringLiteral("SICB_CC_DV"), QStringLiteral("Dígito da conta")),
                            codigo(QStringLiteral("SICB_TIPO_CRT"), QStringLiteral("Tipo de carteira"), 1),
                            codigo(QStringLiteral("SICB_CD_BENEFICIARIO"), QStringLiteral("Código do beneficiário"), 7),
                            marca(QStringLiteral("SICB_PRINTOBSCLIENTE"), QStringLiteral("Imprimir OBS de cliente no Boleto")),
                            marca(QStringLiteral("SICB_COMPROVANTE"), QStringLiteral("Imprimir comprovante de entrega")),
                            texto(QStringLiteral("SICB_ENDERECO_CED"), QStringLiteral("Endereço do cedente")),
                            texto(QStringLiteral("SICB_CIDADE_UF_CEP"), QStringLiteral("Cidade / UF / CEP")), tipoCliente(QStringLiteral("SICB_"))});
        v.push_back(p);
    }
    // Santander's acceptance is always "NAO": its group is disabled.
    return v;
}

// Counts the digits and passes over everything else: "1234-5" gives 5. Comparing the result with
// the text's length, as recusa does for whole numbers, tells whether the text has digits alone.
int digitosDe(const QString& t)
{
    int n = 0;
    for (const QChar c : t) n += c.isDigit() ? 1 : 0;
    return n;
}

} // namespace

// The order of the steps matters. Accounts and company data are read first, because montaPagina
// fills the account boxes from m_contas and the first load takes missing cedente data from
// m_empresa; the tabs must then exist before their signals are connected, the window is locked and
// the stored values are loaded.
TfrmConfigBoletosJanela::TfrmConfigBoletosJanela(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_config(std::make_unique<TfrmConfigBoletos>(ctx.modReceber())), m_paginas(paginas())
{
    // Through the modal door, as every window of the program.
    escolhePasta = [this](const QString& atual) { return vk::core::escolhePasta(QStringLiteral("Selecionar pasta"), atual, this); };
    setObjectName(QStringLiteral("frmConfigBoletos"));
    setWindowTitle(QStringLiteral("Configurações gerais dos bancos"));
    resize(1100, 680);
    // The registered money accounts: the cash-book database connects when first used, and a
    // window opened before that still offers them.
    if (TdtmCaixaVKQ* caixa = m_ctx.atual(&Contexto::caixa)) try {
            // A failure to connect or to read is caught below, so the window still opens and the
            // account boxes offer just their blank item.
            caixa->dtmConectBanco(true);
            // Rows without a code are left out: a null code would turn into an empty text, the
            // same value the blank item uses for "no account". The list comes ordered by name, the
            // order in which the boxes show it.
            for (const QVariantMap& l : caixa->linhas(QStringLiteral("CONTAS_DINHEIRO"), QStringLiteral("COD_CON IS NOT NULL"), {}, QStringLiteral("NOM_CON")))
                m_contas << qMakePair(l.value(QStringLiteral("COD_CON")).toString(), l.value(QStringLiteral("NOM_CON")).toString().trimmed());
        } catch (const std::exception&) {
            // No cash-book database here: the slips name no money account.
        }
    // The company's data ("Dados da empresa") fill the cedente's boxes a bank has not kept yet.
    if (TdtmGerencia* g = m_ctx.atual(&Contexto::gerencia); g && g->mainDb.connected())
        m_empresa = g->primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), qMax(1, g->CodigoEmpresa())}});

    // The quick side menu goes left of the window's body at the first showing.
    m_fora = new QHBoxLayout(this);
    // The body has stretch 1 inside the outer row, so it takes the width that remains once the
    // menu is inserted beside it.
    auto* raiz = new QVBoxLayout;
    m_fora->addLayout(raiz, 1);
    auto* titulo = new QLabel(QStringLiteral("Configuração de boletos bancários"), this);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    auto* barra = new QHBoxLayout;
    // Adds each button to the bar in the order of the calls and returns it, so the members can be
    // assigned and connected further down.
    const auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(QStringLiteral("configuração de boleto"));
        barra->addWidget(b);
        return b;
    };
    btnVoltar = botao("btnVoltar", QStringLiteral("Voltar"));
    btnEditar = botao("btnEditar", QStringLiteral("Editar"));
    btnSalvar = botao("btnSalvar", QStringLiteral("Salvar"));
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"));
    barra->addStretch(1);
    raiz->addLayout(barra);
    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    raiz->addWidget(page, 1);
    // Tabs are added in table order, which keeps the tab index equal to the index in m_paginas.
    // Any other tab has to come after this loop.
    for (int i = 0; i < int(m_paginas.size()); ++i) montaPagina(i, m_paginas[size_t(i)]);
    {
        // The message tab is not in the table. Its index equals m_paginas.size(), which pageChange
        // takes as a page without wallets, and its three boxes are loaded and saved by hand under
        // LINHAM1 to LINHAM3.
        auto* w = new QWidget(page);
        auto* l = new QVBoxLayout(w);
        l->addWidget(new QLabel(QStringLiteral("Linhas de mensagens"), w));
        LinhaM1 = new QLineEdit(w);
        LinhaM2 = new QLineEdit(w);
        LinhaM3 = new QLineEdit(w);
        for (QLineEdit* e : {LinhaM1, LinhaM2, LinhaM3}) l->addWidget(e);
        LinhaM1->setObjectName(QStringLiteral("LinhaM1"));
        LinhaM2->setObjectName(QStringLiteral("LinhaM2"));
        LinhaM3->setObjectName(QStringLiteral("LinhaM3"));
        l->addStretch(1);
        page->addTab(w, QStringLiteral("Mensagem Promocional"));
    }
    connect(btnVoltar, &QPushButton::clicked, this, &TfrmConfigBoletosJanela::btnVoltarClick);
    connect(btnEditar, &QPushButton::clicked, this, &TfrmConfigBoletosJanela::btnEditarClick);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmConfigBoletosJanela::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmConfigBoletosJanela::btnCancelarClick);
    // Connected after the tabs are in place: adding the first tab to an empty tab widget already
    // emits this signal, and pageChange would then run on a half-built window.
    connect(page, &QTabWidget::currentChanged, this, [this] { pageChange(); });
    // Cressol's own layout has no cedente code nor agency digit.
    if (grupo(QStringLiteral("CRS_LAYOUT")))
        for (QRadioButton* r : m_radios.value(QStringLiteral("CRS_LAYOUT")))
            connect(r, &QRadioButton::toggled, this, [this] {
                // Anything but the second button counts as the first layout, also no choice (-1).
                // A change of choice runs this twice, for the button going off and the one going
                // on; both runs read the group afresh, so the last one leaves the right state.
                const bool bradesco = escolha(QStringLiteral("CRS_LAYOUT")) != 1;
                // Label and box are hidden together through their two map entries. Hiding changes
                // only the view: gravaCampos still writes what the boxes hold.
                for (const char* k : {"CRS_CEDENTE", "CRS_AG_DV"}) {
                    if (QWidget* w = m_controles.value(QLatin1String(k))) w->setVisible(bradesco);
                    if (QWidget* l = m_controles.value(QLatin1String(k) + QStringLiteral("#rotulo"))) l->setVisible(bradesco);
                }
            });
    if (QGroupBox* at = grupo(QStringLiteral("SANT_AT"))) at->setEnabled(false);
    // The window opens locked: the values can be seen, but nothing can be changed before "Editar".
    estado(false);
    carregaBancos();
    page->setCurrentIndex(0);
    // Called directly because the first tab is already the current one, so setCurrentIndex(0)
    // emits no signal. Without this the wallet list of the first page would stay empty.
    pageChange();
}

// Defined here because Campo and Pagina are complete types only in this source file, and
// destroying m_paginas needs their full definition.
TfrmConfigBoletosJanela::~TfrmConfigBoletosJanela() = default;

// Adds the side menu at the first showing. The flag is cleared before anything can return early,
// so a first showing without the dialogs object or without a menu is not tried again.
void TfrmConfigBoletosJanela::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    menuRapido = u->CriarMenuRapido(this, QStringLiteral("frmConfigBoletos"));
    if (!menuRapido) return;
    // Here the body is a layout: the menu takes its place in it instead of docking.
    vk::ui::setAlign(menuRapido, vk::ui::Align::None);
    // Fixing the present width keeps the layout from stretching or squeezing the menu when the
    // window is resized.
    menuRapido->setFixedWidth(menuRapido->width());
    m_fora->insertWidget(0, menuRapido);
}

// Builds one tab from its table entry. On a wallet page the chooser row stays visible and the
// fields go into a hidden panel; on other pages they go straight into the tab. The click handlers
// keep the index, not a reference to `p`, and look the page up again when they run.
void TfrmConfigBoletosJanela::montaPagina(int indice, const Pagina& p)
{
    auto* area = new QScrollArea(page);
    area->setWidgetResizable(true);
    auto* conteudo = new QWidget(area);
    auto* lv = new QVBoxLayout(conteudo);
    QWidget* alvo = conteudo;
    if (p.carteiras) {
        auto* topo = new QHBoxLayout;
        topo->addWidget(new QLabel(QStringLiteral("Nome da Carteira"), conteudo));
        auto* lista = new QComboBox(conteudo);
        lista->setObjectName(QStringLiteral("carteira_") + p.prefixo);
        lista->setMinimumWidth(300);
        topo->addWidget(lista);
        auto* carregar = new QPushButton(QStringLiteral("Carregar carteira"), conteudo);
        carregar->setObjectName(QStringLiteral("btnLoad_") + p.prefixo);
        topo->addWidget(carregar);
        topo->addStretch(1);
        lv->addLayout(topo);
        carteiras[indice] = lista;
        botaoCarregar[indice] = carregar;
        auto* pn = new QWidget(conteudo);
        pn->setObjectName(QStringLiteral("painel_") + p.prefixo);
        // Hidden until carregaCarteira has filled it, so the fields are not seen without a wallet
        // behind them.
        pn->setVisible(false);
        lv->addWidget(pn);
        painel[indice] = pn;
        // -1 stands for no stored wallet: nothing opened yet, or a new one being typed. Confirming
        // with -1 creates a wallet, and removing with -1 does nothing.
        carteiraAberta[indice] = -1;
        alvo = pn;
        connect(carregar, &QPushButton::clicked, this, [this, indice] { carregaCarteira(indice); });
    }
    QVBoxLayout* pl = nullptr;
    // A widget takes just one layout. The wallet panel has none yet, so it gets its own without
    // margins; the plain tab already has `lv`, so there the fields' layout is nested in it.
    if (alvo != conteudo) {
        pl = new QVBoxLayout(alvo);
        pl->setContentsMargins(0, 0, 0, 0);
    } else {
        pl = new QVBoxLayout;
        lv->addLayout(pl);
    }
    auto* grade = new QGridLayout;
    pl->addLayout(grade);
    int linha = 0, coluna = 0;
    // Places three fields to a row, each over two grid columns. A fifth labelled field lands in
    // row 1, with its label in column 2 and its control in column 3. A control without a label,
    // such as a check box or a group, spans both columns.
    const auto poe = [&](QWidget* rotulo, QWidget* controle) {
        if (rotulo) grade->addWidget(rotulo, linha, coluna * 2);
        grade->addWidget(controle, linha, coluna * 2 + (rotulo ? 1 : 0), 1, rotulo ? 1 : 2);
        if (++coluna == 3) {
            coluna = 0;
            ++linha;
        }
    };
    // The wallet's name is not one of the page's fields. It lives in nomeCarteira, so the loops
    // over `campos` skip it, and carregaCarteira and confirmaCarteira handle it themselves.
    if (p.carteiras) {
        auto* nome = new QLineEdit(alvo);
        nome->setObjectName(QStringLiteral("nome_crt_") + p.prefixo);
        nomeCarteira[indice] = nome;
        poe(new QLabel(QStringLiteral("Nome da Carteira"), alvo), nome);
    }
    for (const Campo& c : p.campos) {
        QWidget* controle = nullptr;
        QLabel* rotulo = nullptr;
        switch (c.tipo) {
        // A check box carries its own text, so it gets no separate label and takes the full width
        // of its slot.
        case TipoCampo::Marca: {
            auto* m = new QCheckBox(c.legenda, alvo);
            controle = m;
            break;
        }
        case TipoCampo::Escolha: {
            // The group box is the parent of the buttons, which makes them exclude one another
            // without affecting the other groups on the page.
            auto* g = new QGroupBox(c.legenda, alvo);
            auto* gl = new QHBoxLayout(g);
            QList<QRadioButton*> rs;
            for (int i = 0; i < c.itens.size(); ++i) {
                auto* r = new QRadioButton(c.itens[i], g);
                r->setObjectName(c.chave + QLatin1Char('_') + QString::number(i));
                gl->addWidget(r);
                // The list keeps the buttons in the order of `itens`, so a position in it is also
                // the position of the stored code.
                rs << r;
                if (i == c.inicial) r->setChecked(true);
            }
            m_radios.insert(c.chave, rs);
            controle = g;
            break;
        }
        case TipoCampo::Conta: {
            auto* cb = new QComboBox(alvo);
            // The first item has empty data and means "no account"; leCampos falls back to this
            // index when a stored code is not in the list.
            cb->addItem(QString(), QString());
            for (const auto& [cod, nome] : m_contas) cb->addItem(nome, cod);
            controle = cb;
            rotulo = new QLabel(c.legenda, alvo);
            break;
        }
        default: {
            // The box does not restrict typing by kind or length; wrong content is refused by
            // recusa when saving.
            auto* e = new QLineEdit(c.padrao, alvo);
            controle = e;
            rotulo = new QLabel(c.legenda, alvo);
            break;
        }
        }
        controle->setObjectName(c.chave);
        // The folder is chosen with the system's picker; Banco do Brasil's cedente code is
        // followed by its check digit, one value joined by "-".
        QWidget* naGrade = controle;
        if (c.tipo == TipoCampo::Pasta || c.chave == QLatin1String("BB_CC")) {
            naGrade = new QWidget(alvo);
            auto* hl = new QHBoxLayout(naGrade);
            hl->setContentsMargins(0, 0, 0, 0);
            controle->setParent(naGrade);
            hl->addWidget(controle, 1);
            auto* e = qobject_cast<QLineEdit*>(controle);
            if (c.tipo == TipoCampo::Pasta) {
                auto* b = new QToolButton(naGrade);
                b->setObjectName(c.chave + QStringLiteral("_escolher"));
                b->setText(QStringLiteral("..."));
                b->setToolTip(QStringLiteral("Selecionar pasta"));
                hl->addWidget(b);
                // The picker is called through the member when the button is clicked, so a
                // replaced escolhePasta is honoured. An empty answer leaves the present folder as
                // it is.
                connect(b, &QToolButton::clicked, this, [this, e] {
                    const QString pasta = escolhePasta(e->text());
                    if (!pasta.isEmpty()) e->setText(QDir::toNativeSeparators(pasta));
                });
            } else {
                hl->addWidget(new QLabel(QStringLiteral("-"), naGrade));
                // The check digit is not a field of the table, so the loops do not visit it.
                // leCampos splits the stored value into the two boxes and gravaCampos joins them
                // again, both finding this box by the key registered below.
                auto* dg = new QLineEdit(naGrade);
                dg->setObjectName(QStringLiteral("BB_CC_DG"));
                dg->setMaxLength(1);
                dg->setFixedWidth(30);
                hl->addWidget(dg);
                m_controles.insert(QStringLiteral("BB_CC_DG"), dg);
            }
        }
        if (rotulo) {
            rotulo->setBuddy(controle);
            rotulo->setObjectName(c.chave + QStringLiteral("#rotulo"));
            // Labels share the map with the controls under a key ending in "#rotulo"; no setting
            // key contains "#", so the two cannot collide.
            m_controles.insert(c.chave + QStringLiteral("#rotulo"), rotulo);
        }
        m_controles.insert(c.chave, controle);
        poe(rotulo, naGrade);
    }
    if (p.carteiras) {
        auto* bl = new QHBoxLayout;
        // Creates a panel button and records it in the given map under the tab index, which is how
        // carregaCarteira later reaches "Eliminar" to show or hide it.
        const auto b = [&](const QString& t, const QString& dica, QMap<int, QPushButton*>& onde) {
            auto* x = new QPushButton(t, alvo);
            x->setObjectName(t + QLatin1Char('_') + p.prefixo);
            x->setToolTip(dica);
            bl->addWidget(x);
            onde[indice] = x;
            return x;
        };
        connect(b(QStringLiteral("Confirmar"), QStringLiteral("Gravar"), botaoConfirmar), &QPushButton::clicked, this,
                [this, indice] { confirmaCarteira(indice); });
        connect(b(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), botaoCancelar), &QPushButton::clicked, this,
                [this, indice] { cancelaCarteira(indice); });
        connect(b(QStringLiteral("Eliminar"), QStringLiteral("Eliminar carteira"), botaoEliminar), &QPushButton::clicked, this,
                [this, indice] { eliminaCarteira(indice); });
        bl->addStretch(1);
        pl->addLayout(bl);
    }
    // Takes up the spare height, so a short page keeps its fields at the top.
    lv->addStretch(1);
    area->setWidget(conteudo);
    page->addTab(area, p.titulo);
}

// Gives null for an unknown key and also for a control of another type. recusa counts on this to
// pass over check boxes, groups and account lists.
QLineEdit* TfrmConfigBoletosJanela::edit(const QString& chave) const { return qobject_cast<QLineEdit*>(m_controles.value(chave)); }
QCheckBox* TfrmConfigBoletosJanela::marca(const QString& chave) const { return qobject_cast<QCheckBox*>(m_controles.value(chave)); }
QGroupBox* TfrmConfigBoletosJanela::grupo(const QString& chave) const { return qobject_cast<QGroupBox*>(m_controles.value(chave)); }

// Returns the position of the checked button, or -1 when none is checked or the key has no group.
// The position indexes `codigos`.
int TfrmConfigBoletosJanela::escolha(const QString& chave) const
{
    const QList<QRadioButton*> rs = m_radios.value(chave);
    for (int i = 0; i < rs.size(); ++i)
        if (rs[i]->isChecked()) return i;
    return -1;
}

// A position outside the group is ignored and the present choice stays.
void TfrmConfigBoletosJanela::escolhe(const QString& chave, int item)
{
    const QList<QRadioButton*> rs = m_radios.value(chave);
    if (item >= 0 && item < rs.size()) rs[item]->setChecked(true);
}

// Switches between viewing and editing. Disabling the tab widget also disables its tab bar, so
// another bank's page can be reached only while editing.
void TfrmConfigBoletosJanela::estado(bool edicao)
{
    btnEditar->setEnabled(!edicao);
    btnSalvar->setEnabled(edicao);
    btnCancelar->setEnabled(edicao);
    page->setEnabled(edicao);
}

void TfrmConfigBoletosJanela::pageChange()
{
    // The index is -1 when there is no tab and m_paginas.size() on the message tab; the range test
    // must come before the table is read.
    const int i = page->currentIndex();
    const bool deCarteira = i >= 0 && i < int(m_paginas.size()) && m_paginas[size_t(i)].carteiras;
    // A wallet is saved by its panel's "Confirmar".
    btnSalvar->setVisible(!deCarteira);
    btnCancelar->setVisible(true);
    // The list is read again at each visit to a wallet page.
    if (deCarteira) listaCarteiras(i);
}

void TfrmConfigBoletosJanela::listaCarteiras(int pagina)
{
    const Pagina& p = m_paginas[size_t(pagina)];
    m_config->Load_Carteira_Ativa(QStringLiteral("ZERA_DATA_SET"), QStringLiteral("NC"));
    m_config->Load_Carteira_Ativa(p.chaveAtivo, p.chaveNome);
    QComboBox* lista = carteiras.value(pagina);
    lista->clear();
    // Copies the rows found into the box, with the name as text and the wallet number as data.
    // carregaCarteira works from the number, so two wallets with one name stay distinct.
    for (m_config->tblCrt.First(); !m_config->tblCrt.Eof(); m_config->tblCrt.Next())
        lista->addItem(m_config->tblCrt.FieldByName(QStringLiteral("nom_crt")).AsString(),
                       m_config->tblCrt.FieldByName(QStringLiteral("cod_crt")).AsInteger());
    // With no rows the box keeps index -1, which carregaCarteira treats as a new wallet.
    lista->setCurrentIndex(0);
}

// Fills a page's controls. A null `carteira` reads the bank's own values, "-1" prepares a new
// wallet and another number reads that wallet. The test is for null and not for empty, so the bank
// case must be asked for with QString().
void TfrmConfigBoletosJanela::leCampos(const Pagina& p, const QString& carteira)
{
    const bool deCarteira = !carteira.isNull();
    const bool nova = carteira == QLatin1String("-1");
    for (const Campo& c : p.campos) {
        // A new wallet starts with empty values and may then take the company's data. On an
        // existing wallet an empty value is still applied, because the panel is shared and its
        // text boxes would otherwise go on showing the wallet opened before.
        QString v = nova ? QString()
                    : deCarteira ? m_config->Busca_Valor_Referencia_Carteira(carteira, c.chave)
                                 : m_config->Busca_Valor_Referencia(c.chave);
        // The cedente of a bank or wallet not kept yet is the company ("Dados da empresa").
        if (v.isEmpty() && (nova || !deCarteira)) v = doCedente(p, c);
        // A bank-level key never stored keeps what its control shows (the defaults).
        if (!deCarteira && v.isEmpty()) continue;
        QWidget* w = m_controles.value(c.chave);
        switch (c.tipo) {
        // Both "SIM" and "T" are read as checked; gravaCampos writes back "SIM" or "NAO".
        case TipoCampo::Marca: qobject_cast<QCheckBox*>(w)->setChecked(v == QLatin1String("SIM") || v == QLatin1String("T")); break;
        case TipoCampo::Escolha: {
            // The codes in the table are in capitals, so the stored text is raised before the
            // search: "sim2" in IT_PA gives position 1. An unknown code gives -1.
            int item = int(c.codigos.indexOf(v.toUpper()));
            // A plain "SIM" is not among the codes of IT_PA; it is shown as the first choice and
            // becomes "SIM1" at the next save.
            if (c.chave == QLatin1String("IT_PA") && v == QLatin1String("SIM")) item = 0;
            // A new wallet must not inherit the choice left in the shared panel, so the cedente
            // type returns to the first button; a stored wallet without a known value gets the
            // same. The CEF_ page has its own key for this, handled next.
            if (c.chave.endsWith(QLatin1String("TIPOCLIENTE")) && (nova || item < 0)) item = 0;
            if (c.chave == QLatin1String("CEF_TP_CPF") && nova) item = 0;
            if (item >= 0) escolhe(c.chave, item);
            break;
        }
        case TipoCampo::Conta: {
            auto* cb = qobject_cast<QComboBox*>(w);
            const int i = cb->findData(v);
            cb->setCurrentIndex(i < 0 ? 0 : i);
            break;
        }
        default:
            if (c.chave == QLatin1String("BB_CC")) {
                // "123456-7": the code before the first "-", the digit up to any further one.
                qobject_cast<QLineEdit*>(w)->setText(v.section(QLatin1Char('-'), 0, 0));
                // A stored code without "-" has no second section, so the digit box is emptied.
                edit(QStringLiteral("BB_CC_DG"))->setText(v.section(QLatin1Char('-'), 1, 1));
            } else
                qobject_cast<QLineEdit*>(w)->setText(v);
            break;
        }
    }
}

// Proposes a value for one field from the company's record, or an empty text when there is none to
// offer. It only fills the screen; the value is stored when the user saves.
QString TfrmConfigBoletosJanela::doCedente(const Pagina& p, const Campo& c) const
{
    if (m_empresa.isEmpty()) return {};
    const auto v = [this](const char* k) { return m_empresa.value(QLatin1String(k)).toString().trimmed(); };
    if (c.chave == p.prefixo + QLatin1String("NOME")) return v("NOME");
    if (c.chave == p.prefixo + QLatin1String("CNPJ")) return v("CNPJ");
    // The address boxes have different keys, such as BAN_DADOS1 and BB_ENDERECO_CED, so they are
    // recognised by their label. Changing that label in paginas() would stop the proposal for that
    // box, and the same holds for the city line below.
    if (c.legenda == QStringLiteral("Endereço do cedente")) {
        const QString bairro = v("BAIRRO");
        return bairro.isEmpty() ? v("ENDERECO") : v("ENDERECO") + QStringLiteral(" - ") + bairro;
    }
    if (c.legenda == QStringLiteral("Cidade / UF / CEP")) {
        QStringList partes;
        // Empty parts are left out with their separator: a city and a CEP without UF give "city /
        // CEP", not two slashes in a row.
        for (const char* k : {"NOME_CID", "UF", "CEP"})
            if (!v(k).isEmpty()) partes << v(k);
        return partes.join(QStringLiteral(" / "));
    }
    return {};
}

// Checks what the page's controls hold now and returns the text of the first problem, or an empty
// text when it may be saved. It changes nothing, so the callers run it before opening an
// operation.
QString TfrmConfigBoletosJanela::recusa(const Pagina& p) const
{
    for (const Campo& c : p.campos) {
        auto* e = edit(c.chave);
        if (!e) continue;
        const QString t = e->text().trimmed();
        // An empty box passes: settings may be left blank, whatever length their kind asks for.
        if (t.isEmpty()) continue;
        const QString nome = QStringLiteral("\"%1\" (%2)").arg(c.legenda, p.titulo);
        switch (c.tipo) {
        case TipoCampo::Numero: {
            // Either a comma or a point may mark the decimals: "1,5" is tested as "1.5", the form
            // gravaCampos stores. A leading minus is refused, since these are rates, fees and slip
            // numbers.
            QString n = t;
            n.replace(QLatin1Char(','), QLatin1Char('.'));
            if (!vk::Decimal::fromString(n) || n.startsWith(QLatin1Char('-')))
                return QStringLiteral("O campo %1 deve ser um número, e não \"%2\".").arg(nome, t);
            break;
        }
        case TipoCampo::Inteiro:
            // Digits alone, and nine at most: 999999999 still fits a 32-bit integer, while ten
            // digits might not.
            if (digitosDe(t) != t.size() || t.size() > 9) return QStringLiteral("O campo %1 deve ser um número inteiro, e não \"%2\".").arg(nome, t);
            break;
        case TipoCampo::Cnpj: {
            // Dots, slash and dash are not counted, so the number can be typed with or without
            // them. 11 digits pass only where the field accepts a CPF.
            const int d = digitosDe(t);
            if (d != 14 && !(c.aceitaCpf && d == 11))
                return QStringLiteral("O campo %1 deve ter os 14 dígitos do CNPJ%2; tem %3.").arg(nome, c.aceitaCpf ? QStringLiteral(" ou os 11 do CPF") : QString()).arg(d);
            break;
        }
        case TipoCampo::Codigo:
            // A code of another length gives a bar code or a record of another length.
            if (c.digitos > 0 && digitosDe(t) != c.digitos)
                return QStringLiteral("O campo %1 deve ter %2 dígitos; tem %3.").arg(nome).arg(c.digitos).arg(digitosDe(t));
            break;
        default: break;
        }
        // Banco do Brasil's code and digit are kept joined by "-": neither may hold one.
        if (c.chave == QLatin1String("BB_CC") && t.contains(QLatin1Char('-')))
            return QStringLiteral("O campo %1 leva o dígito no campo ao lado, sem \"-\".").arg(nome);
    }
    // The digit box is outside the table, so the loop above has not seen it. An empty digit is
    // allowed, and a small "x" counts as "X".
    if (const QLineEdit* dg = edit(QStringLiteral("BB_CC_DG")); dg && p.prefixo == QLatin1String("BB_")) {
        const QString d = dg->text().trimmed().toUpper();
        if (!d.isEmpty() && !d[0].isDigit() && d != QLatin1String("X"))
            return QStringLiteral("O dígito do \"Código cedente\" (%1) deve ser um número ou X, e não \"%2\".").arg(p.titulo, d);
    }
    // Itaú's agency/account digit is the modulo 10 of agency (4) and account (5): a wrong one
    // makes slips that credit no account of the shop.
    if (p.prefixo == QLatin1String("IT_")) {
        const QLineEdit *ag = edit(QStringLiteral("IT_AG")), *cc = edit(QStringLiteral("IT_CC")), *dv = edit(QStringLiteral("IT_AG_DV"));
        // The check needs both agency and account. Once both are filled an empty digit is refused
        // too, unlike the other boxes, because it differs from the computed one.
        if (ag && cc && dv && !ag->text().trimmed().isEmpty() && !cc->text().trimmed().isEmpty()) {
            // Punctuation is removed and zeros are added on the left: agency "123" becomes "0123"
            // and account "4567" becomes "04567", and the digit is computed over the nine digits
            // "012304567".
            const QString a = SoNumeros(ag->text()).rightJustified(4, QLatin1Char('0')), c = SoNumeros(cc->text()).rightJustified(5, QLatin1Char('0'));
            const QString certo = QString::number(vk::boletos::Modulo10(a + c));
            // Padding does not shorten a longer number, so an agency above four digits or an
            // account above five skips this comparison.
            if (a.size() == 4 && c.size() == 5 && dv->text().trimmed() != certo)
                return QStringLiteral("O \"Dígito agência / conta\" (%1) da agência %2 e conta %3 é %4, e não \"%5\".")
                    .arg(p.titulo, a, c, certo, dv->text().trimmed());
        }
    }
    return {};
}

// Writes the page's controls to the bank, or to the wallet when `carteira` is not null. It must
// run inside the caller's Operacao, after recusa: it stops at the first refused write by throwing
// the text, and the caller then leaves without committing.
void TfrmConfigBoletosJanela::gravaCampos(const Pagina& p, const QString& carteira)
{
    const bool deCarteira = !carteira.isNull();
    const auto grava = [&](const QString& k, const QString& v) {
        const Veredicto r = deCarteira ? m_config->Grava_Valor_Referencia_Carteira(carteira, k, v) : m_config->Grava_Valor_Referencia(k, v);
        // What is thrown is a QString and not a std::exception, so a caller has to catch that
        // type.
        if (!r.livre()) throw r.texto;
    };
    for (const Campo& c : p.campos) {
        QWidget* w = m_controles.value(c.chave);
        switch (c.tipo) {
        case TipoCampo::Marca: grava(c.chave, qobject_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NAO")); break;
        case TipoCampo::Escolha: {
            // The order of the cases decides: SANT_AT is fixed at "NAO", then comes the checked
            // button, then the value for no choice. If none applies the key is not written and an
            // earlier value survives.
            const int i = escolha(c.chave);
            if (c.chave == QLatin1String("SANT_AT")) grava(c.chave, QStringLiteral("NAO"));
            else if (i >= 0) grava(c.chave, c.codigos[i]);
            else if (!c.semEscolha.isEmpty()) grava(c.chave, c.semEscolha);
            // Keeps the second key opposite to the first: the CPF button stores CEF_TP_CPF "SIM"
            // and CEF_TP_CNPJ "NAO". Both are written in the same operation, so they cannot drift
            // apart.
            if (c.chave == QLatin1String("CEF_TP_CPF"))
                grava(QStringLiteral("CEF_TP_CNPJ"), i == 1 ? QStringLiteral("NAO") : QStringLiteral("SIM"));
            break;
        }
        case TipoCampo::Conta: grava(c.chave, qobject_cast<QComboBox*>(w)->currentData().toString()); break;
        case TipoCampo::Numero: {
            // Stored without outer blanks and with a decimal point, whatever was typed: "0,033" is
            // kept as "0.033".
            QString t = qobject_cast<QLineEdit*>(w)->text().trimmed();
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            grava(c.chave, t);
            break;
        }
        default: {
            QString t = qobject_cast<QLineEdit*>(w)->text();
            if (c.chave == QLatin1String("BB_CC")) {
                // Code "12345" and digit "6" are stored as "12345-6"; with no digit the dash is
                // left out too. This is why recusa refuses a dash typed in the code itself.
                const QString dg = edit(QStringLiteral("BB_CC_DG"))->text().trimmed();
                if (!dg.isEmpty()) t = t.trimmed() + QLatin1Char('-') + dg;
            }
            grava(c.chave, t);
            break;
        }
        }
    }
    // SC_TD has no control on the page; each save of an SC_ wallet sets it to this fixed value.
    if (p.prefixo == QLatin1String("SC_")) grava(QStringLiteral("SC_TD"), QStringLiteral("VALOR"));
}

// Loads the pages that have no wallets, passing a null text for "the bank itself", and the three
// message lines. Wallet pages are filled only when a wallet is opened.
void TfrmConfigBoletosJanela::carregaBancos()
{
    for (const Pagina& p : m_paginas)
        if (!p.carteiras) leCampos(p, QString());
    LinhaM1->setText(m_config->Busca_Valor_Referencia(QStringLiteral("LINHAM1")));
    LinhaM2->setText(m_config->Busca_Valor_Referencia(QStringLiteral("LINHAM2")));
    LinhaM3->setText(m_config->Busca_Valor_Referencia(QStringLiteral("LINHAM3")));
}

// Editing starts with the wallet panels closed, so a wallet has to be loaded again before it can
// be changed.
void TfrmConfigBoletosJanela::btnEditarClick()
{
    estado(true);
    for (QWidget* p : painel) p->setVisible(false);
}

// Ends editing without writing, closes the wallet panels and reads the stored bank values back
// into the boxes.
void TfrmConfigBoletosJanela::btnCancelarClick()
{
    estado(false);
    for (QWidget* p : painel) p->setVisible(false);
    carregaBancos();
}

void TfrmConfigBoletosJanela::btnVoltarClick()
{
    if (m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Deseja sair ?"), QStringLiteral("Pergunta"), 12)) reject();
}

// Saves the message lines and the pages without wallets in one operation, whichever tab is in
// front. All these pages are checked before the first write, so a mistake on one of them keeps the
// others from being stored as well.
void TfrmConfigBoletosJanela::btnConfirmarClick()
{
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    for (const Pagina& p : m_paginas)
        if (!p.carteiras)
            if (const QString r = recusa(p); !r.isEmpty()) {
                dialogos.Confirma(r + QStringLiteral(" Nada foi gravado."), QStringLiteral("Mensagem"), 3);
                return;
            }
    // The operation receives a context with the receivables module alone, the same module m_config
    // was built on.
    Contexto modulos;
    modulos.receber = &m_ctx.modReceber();
    Operacao op(modulos);
    op.receber();
    try {
        m_config->Grava_Valor_Referencia(QStringLiteral("LINHAM1"), LinhaM1->text());
        m_config->Grava_Valor_Referencia(QStringLiteral("LINHAM2"), LinhaM2->text());
        m_config->Grava_Valor_Referencia(QStringLiteral("LINHAM3"), LinhaM3->text());
        for (const Pagina& p : m_paginas)
            if (!p.carteiras) gravaCampos(p, QString());
    } catch (const QString& texto) {
        dialogos.Confirma(texto, QStringLiteral("Mensagem"), 3);
        // Leaves before the commit with the window still in editing, so the user can correct the
        // value and save again. A failed commit below ends the same way.
        return;
    }
    const vk::Gravacao g = op.commit();
    if (!g) {
        dialogos.Confirma(g.motivo(), QStringLiteral("Mensagem"), 3);
        return;
    }
    // Reached only after a successful commit: the window locks again to show that the values are
    // stored.
    estado(false);
}

// Opens the chosen wallet in the panel. The number is remembered in carteiraAberta, and the later
// confirm and remove act on that number, not on the row then selected in the box.
void TfrmConfigBoletosJanela::carregaCarteira(int pagina)
{
    QComboBox* lista = carteiras.value(pagina);
    const int numero = lista->currentIndex() < 0 ? -1 : lista->currentData().toInt();
    carteiraAberta[pagina] = numero;
    const Pagina& p = m_paginas[size_t(pagina)];
    // For a new wallet the number becomes the text "-1", which leCampos recognises: it looks
    // nothing up and proposes the company's data.
    leCampos(p, QString::number(numero));
    nomeCarteira[pagina]->setText(numero < 0 ? QString() : m_config->Busca_Valor_Referencia_Carteira(QString::number(numero), p.chaveNome));
    // A wallet not yet stored cannot be removed, so the button is hidden for it.
    botaoEliminar[pagina]->setVisible(numero >= 0);
    painel[pagina]->setVisible(true);
}

// Saves the wallet open in the panel, creating it first if it is new. A refused value leaves the
// panel open for correction; once the commit has been tried the panel closes and the list is read
// again, whatever the result.
void TfrmConfigBoletosJanela::confirmaCarteira(int pagina)
{
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    const Pagina& p = m_paginas[size_t(pagina)];
    if (const QString r = recusa(p); !r.isEmpty()) {
        dialogos.Confirma(r + QStringLiteral(" Nada foi gravado."), QStringLiteral("Mensagem"), 3);
        return;
    }
    Contexto modulos;
    modulos.receber = &m_ctx.modReceber();
    Operacao op(modulos);
    op.receber();
    // Works on a copy. The number given to a new wallet reaches carteiraAberta only after the
    // commit succeeds, so a failed save does not leave it pointing to a wallet that was not
    // stored.
    int numero = carteiraAberta.value(pagina);
    try {
        if (numero < 0) numero = m_config->Nova_Carteira(p.chaveAtivo);
        const QString c = QString::number(numero);
        // The active mark and the name are not among the page's fields, so they are written here.
        // They are the two keys listaCarteiras asks for, so a wallet needs them to appear in the
        // box.
        for (const auto& [k, v] : {qMakePair(p.chaveAtivo, QStringLiteral("SIM")), qMakePair(p.chaveNome, nomeCarteira[pagina]->text())}) {
            const Veredicto r = m_config->Grava_Valor_Referencia_Carteira(c, k, v);
            if (!r.livre()) throw r.texto;
        }
        gravaCampos(p, c);
    } catch (const QString& texto) {
        dialogos.Confirma(texto, QStringLiteral("Mensagem"), 3);
        return;
    }
    const vk::Gravacao g = op.commit();
    if (!g) dialogos.Confirma(g.motivo(), QStringLiteral("Mensagem"), 3);
    else carteiraAberta[pagina] = numero;
    painel[pagina]->setVisible(false);
    listaCarteiras(pagina);
}

// Nothing is written and the open number is kept; showing the panel again goes through
// carregaCarteira, which reads the wallet afresh.
void TfrmConfigBoletosJanela::cancelaCarteira(int pagina) { painel[pagina]->setVisible(false); }

void TfrmConfigBoletosJanela::eliminaCarteira(int pagina)
{
    const int numero = carteiraAberta.value(pagina);
    // A negative number means nothing is stored yet, so there is neither a question nor an
    // operation.
    if (numero < 0) return;
    const Pagina& p = m_paginas[size_t(pagina)];
    if (!ConfirmaSimNao(QStringLiteral("Eliminar carteira ") + carteiras[pagina]->currentText())) return;
    Contexto modulos;
    modulos.receber = &m_ctx.modReceber();
    Operacao op(modulos);
    op.receber();
    // The removal covers the wallet under the page's own removal prefix and takes effect with the
    // commit that follows.
    m_config->Elimina_Carteira(p.prefixoElimina, QString::number(numero));
    const vk::Gravacao g = op.commit();
    if (!g) m_ctx.dialogosEmUso()->Confirma(g.motivo(), QStringLiteral("Mensagem"), 3);
    painel[pagina]->setVisible(false);
    // The panel is closed and no wallet counts as open any more, so a further removal needs a
    // wallet to be loaded first.
    carteiraAberta[pagina] = -1;
    listaCarteiras(pagina);
}
