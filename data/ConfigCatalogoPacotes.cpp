// Settings of goods on approval and their returns, of sales packages (orders) and the text of
// the retention-of-title contract.
#include "ConfigCatalogoMontagem.h"

namespace vk::config {

using namespace monta;

// Print models of approvals and returns; the empty last line stands for no model.
QStringList modelosCondicional()
{
    // The codes have gaps, so code and position differ: "08" is at position 2 and "10" at position
    // 4. Approvals and returns also save the position, and for approvals it wins on load, so
    // inserting or removing a line in the middle would make saved positions point at another
    // model.
    return {"01 - Impressora nao fiscal ( com? / lpt? )",
            "02 - Impressora Matricial",
            "08 - Modelo Grafico - A4",
            "09 - Customizado Modelo Grafico - Wintaler",
            "10 - Impressora Spooler ",
            "11 - Impressora daruma ( dll/com )",
            "12 - Impressora bematech ( dll/com )",
            "13 - Impressora epson ( dll/com )",
            ""};
}

// The check boxes come first, then the fields, some of which complete a box: chkPrint_Titulo_cond
// goes with edtTitulo_Cond, and chk_cond_2Codigo with edt_Cond_2Codigo.
std::vector<ChaveConfig> catalogoCondicional()
{
    // The empty third member means the tab is not split into guides. One row leaves this place:
    // combocodigo reuses c.area but is put on the "Cupom fiscal" tab, so it belongs to this area
    // while being listed elsewhere.
    const Lugar c{"Condicional", "Condicional / Devoluçao", {}};
    std::vector<ChaveConfig> v{
        check(c, "chkDevol_s_Cli", "Permitir devoluçao sem cliente"),
        check(c, "chkErroSizeCustom", "Corrige impressão do Condicional / Pedido com tamanho Customizado"),
        check(c, "chkDevolucao", "Não visualizar  operação de condicional devolução  no modulo de acertos"),
        check(c, "chkImpnomepro", "Imprimir  nome do produto na impressão condicional"),
        check(c, "chkCondNOTCabEmpresa", "Não imprimir os dados da empresa no cabeçalho do condicional"),
        check(c, "chkLerQtd_Cond", "Ler quantidade e valor unitário no condicional"),
        check(c, "chkPrintCopia_Cond", "Imprimir 2ª via de cupom condicional"),
        check(c, "chkEnviaEmail_Cond", "Solicitar envio de email após impressão"),
        check(c, "chkCliente", "Informar cliente no cupom condicional / Pedido"),
        check(c, "chkTituloCond", "Informar título do condicional como ORCAMENTO"),
        check(c, "chkVlrUniCond", "Nao imprimir valor unitário no condicional"),
        check(c, "chkGrv_Cond_Pcte", "Gravar condicional como pacote de venda"),
        check(c, "chkTam_var_condicion", "Tamanho de impressão do condicional variável"),
        check(c, "chkDeclara", "Imprimir mensagem de declaração de dívida"),
        check(c, "chkPrint_Titulo_cond", "Imprimir título informado abaixo"),
        check(c, "chkCred_devolucao", "Não lançar créditos na devolução"),
        check(c, "chk_cond_2Codigo", "Habilitar impressao de 2º código"),
        check(c, "chkCondFaturado", "Entrar como: Condicional Faturado"),
        check(c, "chkVend_zero_cond", "Vendedor inicial em branco ( Condicional / Pedidos )"),
        check(c, "chkEstNegCondi", "Informar estoque negativo no condicional"),

        numero(c, "edtItensModCondicion", "Número de itens para quebrar a pagina", Gravacao::Inteiro),
        texto(c, "edtTitulo_Cond", "Título do condicional"),
        combo(c, "edt_Cond_2Codigo", "2º código", {"01 Codigo de Barras", "02 Referencia "}),
        combo(Lugar{c.area, "Cupom fiscal", "Guia 1 - cupom fiscal"}, "combocodigo", "Código impresso no cupom gráfico",
              {"01  Código reduzido", "02  Código barra", "03  Referência"}),
        memo(c, "Mens_condicional", "Menagem do condicional"),
        combo(c, "edtPortaCondicional", "Porta de saída condicional", portasSaida()),
        // One combo kept as its code (Modelo_condicional) and its position (ModIdx_condicional);
        // the area's extras write both, and the position wins on load.
        somenteLista(proprio(c, "edtModeloCondicional", Controle::Combo, "Modelo de impressão do condicional",
                             modelosCondicional())),
        oculto(memo(c, "memo_imp_pcs_Cond", "Impressoras por computador - condicional")),
        oculto(memo(c, "memo_imp_pcs_Devol", "Impressoras por computador - devolução")),
        texto(c, "edtTitulo_Devol", "Título da devolção"),
        combo(c, "edtPortaDevolucao", "Porta de saída da devolução", portasSaida()),
        // Kept as edtModeloDevolucao (code) and ModIdx_Devolucao (position) by the area's extras.
        somenteLista(proprio(c, "edtModeloDevolucao", Controle::Combo, "Modelo de impressão da devolução",
                             modelosCondicional())),
    };
    return v;
}

// Offers the same print models as the approvals, less two lines, and stores the chosen one
// differently, as text.
std::vector<ChaveConfig> catalogoPacoteVenda()
{
    const Lugar p{"PacoteVenda", "Pacote de venda", {}};
    // A list of its own, built anew by the call, so the removals below leave the approval and
    // return combos untouched.
    QStringList modelos = modelosCondicional();
    // Position 3 is the "09" line, counting "01", "02" and "08" as 0 to 2. The number is fixed, so
    // a change to the order in modelosCondicional has to be followed here, or another model
    // disappears.
    modelos.removeAt(3); // the custom graphic model is not offered for packages
    // Takes off the empty line, leaving seven models. It relies on that line being the last; a
    // model added after it would be removed in its place. "10 - Impressora Spooler" now stands at
    // position 3 instead of 4, which does no harm because this combo goes by text.
    modelos.removeLast();
    // The whole item's text, loaded back as text even when the list has changed since.
    auto modelo = combo(p, "edtModeloPacoteVda", "Modelo de impressão do pacote de venda", modelos);
    // The model entry is prepared above because its list needs editing first; the other rows are
    // simple enough to be written straight into the result.
    return {
        oculto(memo(p, "memo_imp_pcs_PedV", "Impressoras por computador - pacote de venda")),
        check(p, "chkPrintCBPacoteVda", "Imprimir codigo de barras do  pedido de venda"),
        check(p, "chkVerNumeroPctVda", "Ver número do pedido de venda depois de gravado"),
        check(p, "chkComanda", "Habilitar controle de comanda"),
        check(p, "chkComandaAut", "Imprimir número de  comanda automática"),
        check(p, "chkImp_pacote", "Imprimir o pacote de venda"),
        combo(p, "edtPortaPacoteVda", "Porta de saída pacote de venda", portasSaida()),
        modelo,
        texto(p, "edtTituloPedido", "Título do pedido"),
        numero(p, "edt_n_vias_PedV", "Numero de vias - pedido de venda", Gravacao::NumeroTexto),
    };
}

// The contract is one single memo, so the result is a vector with one row.
std::vector<ChaveConfig> catalogoContratoReserva()
{
    const Lugar c{"Contrato_Reserva", "Contrato de reserva de domínio", {}};
    return {memo(c, "MEMOCONTRATO", "Contrato de reserva de domínio")};
}

} // namespace vk::config
