// Settings of the sales counter (receipt, its printed extras, defaults, checkout scale) and of
// the cash desk (per-user desks, chart-of-accounts codes and money accounts of the cash book).
#include "ConfigCatalogoMontagem.h"
#include "ConfigRegrasVendas.h"

namespace vk::config {

using namespace monta;

namespace {

// Tab and guide titles are constants so that entries meant for the same place carry identical
// text. They are set up at program start, so the catalogue functions must not be called from the
// initialiser of a global in another source file.
const QString kAbaCupom = QStringLiteral("Cupom fiscal");
const QString kGuiaCupom1 = QStringLiteral("Guia 1 - cupom fiscal");
const QString kGuiaCupom2 = QStringLiteral("Guia 2 - cupom fiscal - Mensagens");
const QString kGuiaCupom3 = QStringLiteral("Guia 3 - Balança de checkout");
const QString kAbaPista = QStringLiteral("Automação de pista ( bombas )");

// Choices of one line of the receipt's message; the point of sale turns each into its line.
QStringList linhasMensagemCupom()
{
    // The two digits in front match the position, from 00 to 16, so a new choice belongs at the
    // end with the next number. Choices 13 and 14 invite the user to type a text between the
    // parentheses, so the value of a line can differ from the text listed here.
    return {"00 - nenhum",
            "01 - RECONHECO A VENDA A PRAZO A CIMA CITADA",
            "02 - Ass.",
            "03 - ( Linha Branca ) ....",
            "04 - Cliente :      Nome do Cliente",
            "05 - Cpf / Cnpj: 00.000.000/0000-00 + fone",
            "06 - Endereco:  Rua .....",
            "07 - Endereco:  Cidade + estado",
            "08 - I.E.:            Inscricao Estadual ",
            "09 - Vendedor:",
            "10 - Linha Observacao 1",
            "11 - Linha Observacao 2",
            "12 - Linhas do Parcelamento ( 01 01/01/99 0,00 )",
            "13 - ( livre - Digite o texto dentro dos parentes ) ....",
            "14 - ( livre venda a prazo - Digite o texto dentro dos parentes ) ....",
            "15 - Saldo devedor",
            "16 - Saldo devedor + venda"};
}

// Shared by the three "Default" radios, ticked first and unticked second. Those radios give their
// default as the word DESMARCADO, not as a position in this list.
const QStringList kMarcado{"Marcado", "Desmarcado"};

} // namespace

// Lists the plain ticks first, then appends the settings that need a length, choices, a default or
// their own way of saving. An entry's area and its place on screen are independent: the area is
// Cupom_Fiscal throughout, while the tab and guide vary.
std::vector<ChaveConfig> catalogoCupomFiscal()
{
    const Lugar g1{"Cupom_Fiscal", kAbaCupom, kGuiaCupom1};
    const Lugar g2{"Cupom_Fiscal", kAbaCupom, kGuiaCupom2};
    const Lugar g3{"Cupom_Fiscal", kAbaCupom, kGuiaCupom3};
    // The pump settings have a tab of their own but stay in the Cupom_Fiscal area, so they belong
    // to the same group of settings as the receipt.
    const Lugar pista{"Cupom_Fiscal", kAbaPista, {}};

    // Some ticks work with a field appended further down: chkinformardadoscli, for example,
    // decides whether edtValoracimade is written. Look for such a partner before removing or
    // renaming a tick.
    std::vector<ChaveConfig> v{
        check(g1, "chAvisaCpfBranco", "Avisar quando o CPF/CNPJ estiver em branco"),
        check(g2, "chkCadAutoPDV", "Permitir cadastro automatico de cliente atraves do PDV"),
        check(g2, "chkNroComanda", "Imprimir comanda CF ( para PDV NF - Spoller )"),
        check(g2, "chkDeclaraCF", "Imprimir Declaração adicional na cópia do cupom"),
        check(g1, "chkImprimirNotaProm", "Imprimir nota promissória no cupom fiscal"),
        check(g1, "chkTituloPDV2", "Imprimir título informado abaixo"),
        check(g1, "chkImprimirDupliMer", "Imprimir Duplicata Mercantil no cupom fiscal"),
        check(g1, "chklerPlacaCupom", "Ler placa no cupom fiscal"),
        check(g1, "chkCupomAdc", "Imprimir cupom adicional na ECF"),
        check(g1, "chk2viasAdc", "Imprimir 2 vias cupom adicional "),
        check(g1, "chkOcultarcab", "Ocultar o cabeçalho para o cupom não fiscal"),
        check(g1, "chkPendente", "Deixar pendente para entrega"),
        check(g1, "chkAltsubtotal", "Alterar o sub total do item"),
        check(g1, "chkImprimeNCM", "Imprimir o código NCM ( Cupom gráfico )"),
        check(g1, "chkImprimeBarra", "Imprimir o código reduzido/ Código barra/ Referência no modelo cupom gráfico"),
        comDica(check(g1, "chkaliquotas_ecf", "Fazer cruzamento da posição das aliquotas de icms para ECF"),
                "Cada caixa com impressora fiscal guarda o arquivo TrocaICMS.txt com linhas como 01=03, "
                "que trocam a posição das alíquotas de ICMS"),
        check(g1, "chkPrintOrigVenda", "Imprimir valor original da venda ( Cupom gráfico )"),
        check(g1, "chk_compac_mp2500", "Imprime compactação impressora MP 2500 TH - Bematech"),
        check(g2, "chkConf_L_CF", "Configuração da mensagem do cupom"),
        check(g1, "chkBloquearVendaNeg", "Bloquear venda de estoque negativo"),
        check(g2, "chkPrintNomeNfce", "Imprimir nome do produto completo para NFC-e"),
        check(g2, "chk_ADD_Item_PCT", "Permite adicionar itens de Pacote de Venda"),
        check(g2, "chkLancaChqPre", "Permite lançar cheques com pagto em: Cheques-Pre"),
        check(g1, "chkinformardadoscli", "Obrigar a informar o CPF/CNPJ para vendas acima de:"),
        check(g2, "chkLogoAdiocional", "Usar logmarca junto com o texto do cabeçalho"),
    };

    // Three parts in one value, separated by carets. With a limit of 50, the two carets, a
    // two-letter UF and an eight-digit CEP take 12 characters and leave 38 for the city.
    v.push_back(texto(g2, "edtCadAutoPDV", "Cidade^UF^CEP", 50, true));
    v.push_back(numero(g2, "edtnroComanda", "Número da comanda"));
    // The default "00" is the number in front of "00-Padrão", not the whole text. As saving goes
    // by that prefix, the words after it may be reworded, but a number already in use must keep
    // its meaning.
    auto imagens = entrada(g1, "ComboImagens", Controle::Combo, Gravacao::PrefixoItem, "Imagens do frente de caixa", "00");
    // Free typing is closed here because a typed text might not start with one of the known
    // prefixes.
    imagens.somenteLista = true;
    imagens.itens = QStringList{"00-Padrão", "01-Agropecuária", "02-Calçados e Roupas", "03-Materias de Construção",
                                "04-Mecânica", "05-Loja Eletro e Móveis", "06-Farmácias", "07-Mercado"};
    v.push_back(imagens);
    v.push_back(numero(pista, "edtPercDesc", "Desconto máximo permitido %"));
    // Days are saved as a whole number, unlike the percentage above, which keeps the usual number
    // format.
    v.push_back(numero(pista, "edtDiasVencePista", "Dias para vencimento da parcela do frente-Pista", Gravacao::Inteiro));
    for (const char* k : {"edtDecl1", "edtDecl2", "edtDecl3"}) v.push_back(texto(g2, k, "Declaração", 40));
    v.push_back(texto(g1, "edtTituloPDV2", "Título do cupom - gráfico"));
    v.push_back(texto(g1, "edtTituloExped", "Título do cupom - gráfico - Expedição"));
    v.push_back(numero(g1, "Linha_Eject_CNF", "Avanço de linhas ( cupom não fiscal )", Gravacao::NumeroTexto));
    // The zero belongs to the prefix, giving L_CF_01 to L_CF_08, one key per message line with the
    // same choices. The pattern holds up to 9; a tenth line would become L_CF_010.
    for (const QString& k : numerados("L_CF_0", 1, 8)) v.push_back(combo(g2, k, "Linha da mensagem", linhasMensagemCupom()));
    v.push_back(radio(g1, "rdBaixaestoque", "Default -->Frente de Caixa", kMarcado, Gravacao::MarcadoDesmarcado, "DESMARCADO"));
    v.push_back(radio(g1, "rdBaixaestoque2", "Default -->  PDV2", kMarcado, Gravacao::MarcadoDesmarcado, "DESMARCADO"));
    v.push_back(radio(g1, "rdPendenteE", "Default --> Deixar pendente para entrega", kMarcado,
                      Gravacao::MarcadoDesmarcado, "DESMARCADO"));
    // A radio despite the chk in its key. The position of the choice is saved, and it equals the
    // digit in front of the text: "2" means only the date may be typed. Reordering the choices
    // would change the meaning of values already stored; the default "0" allows neither date nor
    // receipt number.
    v.push_back(radio(g1, "chkPermiteDigCupom", "Permitir digitação",
                      {"0 - Não digitar data e cupom", "1 - Permite digitar data e cupom",
                       "2 - Permite digitar somente data", "3 - Permite digitar somente cupom "},
                      Gravacao::IndiceItem, "0"));
    // Saved by position as well, so "0 - Modelo Acima" must stay first to match the default.
    v.push_back(radio(g2, "rdtipodeComprovante", "Modelo do Comprovante", {"0 - Modelo Acima", "1 - Modelo fixo"},
                      Gravacao::IndiceItem, "0"));
    // The SiTef modality of a PIX paid at the counter through the kind "SITEF".
    {
        auto pix = radio(g1, "rdModalidadePixSitef", "PIX pelo Sitef", {"CARTDIGI (normal)", "CRT"}, Gravacao::Palavra, "CARTDIGI;");
        // Runs parallel to the two captions: the first shows "CARTDIGI (normal)" and stands for
        // "CARTDIGI;", the second shows "CRT" and stands for "CRT;". Keep both lists in the same
        // order and of the same length. The semicolon is part of the value, and the default above
        // has to match one of these words exactly.
        pix.valores = {QStringLiteral("CARTDIGI;"), QStringLiteral("CRT;")};
        v.push_back(pix);
    }
    // Written only while chkinformardadoscli is ticked (the area's extras).
    v.push_back(proprio(g1, "edtValoracimade", Controle::Numero, "Valor acima de"));
    // A missing or empty row keeps the format text (the area's extras put it back).
    v.push_back(memo(g3, "memoBalanca", "Configuracao para balanca de checkout", regras::textoPadraoBalanca()));
    // The logo is only ever opened as a picture.
    v.push_back(texto(g2, "edtLogoNfce", "Logo para NFC-e / Cupom NF ( modelo Spooler )", 50, true));
    return v;
}

// Lists the cash desk switches first, then the accounts that cash-book postings use.
// Chart-of-accounts codes are made by conta, money accounts by the local contaDinheiro; the two
// kinds are not interchangeable, even where their labels look alike.
std::vector<ChaveConfig> catalogoOpcCx()
{
    const Lugar cx{"Opc_Cx", "Movimento de caixa / caixa geral", {}};
    // chk_cx_NAO_Abre_aut is worded in the negative: ticking it stops the normal desk from opening
    // automatically, while the tick before it turns automatic opening on for desks per user.
    std::vector<ChaveConfig> v{
        check(cx, "chkLog_de_caixa", "Gravar log de caixa"),
        check(cx, "chkUsuario_F2", "Gravar nome do usuário no lançamento de F2"),
        check(cx, "chkCartaocredito", "Controle de cartão de crédito"),
        check(cx, "chkQualCX", "Selecionar o caixa balcão p/ lançamentos de contas a pagar ou receber"),
        check(cx, "chk_ctrl_cx_p_Usu", "Controlar caixa por usuário"),
        check(cx, "chk_cx_PU_Abre_aut", "Abrir caixa por usuário automaticamente"),
        check(cx, "chk_cx_NAO_Abre_aut", "NAO Abrir caixa por NORMAL automaticamente"),
        check(cx, "chkLancaCx_V_Prazo", "Lançar o valor da venda a prazo no caixa geral ( NFCE / NFE )"),
        // The general cash book in use: postings, and the chart and money-account fields of the
        // windows that post, follow it.
        check(cx, "chk4CaixaGeral", "Habilitar caixa geral"),
        // "LANCA CAIXA" / "NAO LANCA" (the area's extras).
        proprio(cx, "edtPagarLancaCaixa", Controle::Check, "Lançar contas a pagar no caixa"),
        // Also names payment form 8 (the area's extras).
        texto(cx, "edtnomeForOutros", "Trocar nome forma pagamento Outros"),
        combo(cx, "edtNroNiveisCaixa", "Número de níveis para plano de contas do caixa geral",
              {"01", "02", "03", "04", "05", "06"}),
    };
    // The four keys passed to this helper are the same four for which Busca_Valor_Referencia
    // creates a "0" row on first read. A further money account must be added to that list too, or
    // a missing row would read as an empty text instead of "0".
    auto contaDinheiro = [&](const QString& chave, const QString& rotulo) {
        // Keeps COD_CON of a cash-book money account; the store creates the row "0" when missing.
        return entrada(cx, chave, Controle::Lookup, Gravacao::Texto, rotulo, "0");
    };
    // Receipts, supplier payments and cash sales each follow one pattern: the account for the
    // posting, the account for its reversal and the money account.
    v.push_back(conta(cx, "pc_Rec_Cli", "Plano de contas -recebimento de clientes"));
    v.push_back(conta(cx, "pc_Est_Rec_Cli", "Plano de contas - estorno de recebimentos"));
    v.push_back(contaDinheiro("pc_Rec_Din", "Conta bancária - recebimento de clientes"));
    v.push_back(conta(cx, "pc_Pag_For", "Plano de contas - pagamento da fornecedores"));
    v.push_back(conta(cx, "pc_Est_Pag_For", "Plano de contas - estorno de pagamentos"));
    v.push_back(contaDinheiro("pc_Pag_Din", "Conta bancária - pagamento da fornecedores"));
    v.push_back(conta(cx, "pc_Venda_Vista", "Plano de contas - vendas a vista"));
    v.push_back(conta(cx, "pc_Est_Venda_Vista", "Plano de contas - estorno de vendas a vista"));
    // The store compares this key in upper case, as PC_VEN_DIN, so its mixed case does not matter
    // but its spelling does.
    v.push_back(contaDinheiro("pc_ven_Din", "Conta bancária - vendas a vista"));
    // Closing a market desk has a posting account and a money account, but no separate account for
    // a reversal.
    v.push_back(conta(cx, "pc_fecham_mercado", "Plano de contas p/ fechamento caixa de mercado"));
    v.push_back(contaDinheiro("pc_fecham_din", "Conta bancária - Fechamento mercado"));
    // Credit sales have a posting and a reversal account, with no money account beside them.
    v.push_back(conta(cx, "pc_Venda_Prazo", "Plano de contas - vendas a prazo"));
    v.push_back(conta(cx, "pc_Est_Venda_Prazo", "Plano de contas - estorno de vendas a prazo"));
    return v;
}

} // namespace vk::config
