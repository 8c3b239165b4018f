#include "MenuPrincipal.h"

#include "AcaoCompras.h"
#include "AcaoContas.h"
#include "AcaoLivroCaixa.h"
#include "AcaoReceituario.h"
#include "AcaoFrenteCaixa.h"
#include "AcaoNotas.h"
#include "AcaoCaixas.h"
#include "AcaoCte.h"
#include "AcaoRelatorioCte.h"
#include "AcaoClientes.h"
#include "AcaoBalanca.h"
#include "AcaoFornecedores.h"
#include "AcaoProdutos.h"
#include "AcaoPagar.h"
#include "AcaoRelatoriosEstoque.h"
#include "AcaoRelatoriosReceber.h"
#include "AcaoRelatoriosVendas.h"
#include "AcaoRelatoriosCadastros.h"
#include "AcaoRelatoriosCompras.h"
#include "AcaoRelatorioNotas.h"
#include "AcaoRelatoriosPagar.h"
#include "AcaoReceber.h"
#include "AcaoServicos.h"
#include "AcaoTributos.h"
#include "AcaoEstoque.h"
#include "AcaoUpGrade.h"
#include "frmCreateFileVorlen.h"

#include <QHash>
#include <QMap>

namespace {

struct Linha {
    const char* nome; // empty: named after the caption
    const char* caminho;
    const char* titulo;
    int codigo = -1;
    const char* chave = "";
    const char* atalho = "";
    bool barra = false;
    bool semDireito = false;
};

// clang-format off
const Linha kLinhas[] = {
    // Registers
    {"", "Cadastros", "Produtos", 1, "produtos", "", true},
    {"", "Cadastros", "Departamentos", 12},
    {"", "Cadastros", "Tributação ICMS", 13},
    {"", "Cadastros", "Tributação PIS/COFINS", 14},
    {"", "Cadastros", "Alíquotas de tributação - ECF"},
    {"", "Cadastros", "Ajustar preços"},
    {"", "Cadastros", "Preços da balança", 15},
    {"", "Cadastros", "Promoções por grupo", 16},
    {"", "Cadastros", "Configuração de grades"},
    {"", "Cadastros", "Pedidos troca entre empresas"},
    {"ProducaodeEstoque1", "Cadastros", "Produção do estoque"},
    {"PerdasdeEstoque1", "Cadastros", "Perdas de estoque"},
    {"", "Cadastros|Clientes", "Cadastro", 8, "clientes", "", true},
    {"", "Cadastros|Clientes", "Grupos de clientes", 11},
    {"", "Cadastros|Clientes", "Veículos de clientes"},
    {"", "Cadastros", "Fornecedores", 2, "fornecedores"},
    {"", "Cadastros", "Grupo de fornecedores", 6},
    {"", "Cadastros", "Transportadores", 4},
    {"", "Cadastros", "Natureza de operações", 3, "natureza"},
    {"", "Cadastros", "Históricos de notas fiscais", 5},
    {"", "Cadastros|Vendedores", "Cadastro", 7},
    {"", "Cadastros|Vendedores", "Política de comissões"},
    {"", "Cadastros|Vendedores", "Movimento de saldo flex"},
    {"", "Cadastros", "Funcionários"},
    {"", "Cadastros", "Contas diversas"},
    {"", "Cadastros", "Cadastro de índices"},
    {"", "Cadastros", "Plano de contas"},
    {"", "Cadastros", "Contas bancárias"},
    {"CadastrodecartesDebitoCrdito1", "Cadastros", "Cadastro de cartões Débito/Crédito"},
    {"VeculosparaCTE1", "Cadastros", "Veículos para CTE", 9},
    {"", "Cadastros|Caixas", "Cadastro de caixas"},
    {"", "Cadastros|Caixas", "Tributação dos caixas"},
    {"", "Cadastros|Caixas", "Formas de pagamento dos caixas"},
    {"", "Cadastros|Caixas", "Cadastro de formas de pagamento"},
    {"", "Cadastros|Caixas", "Cadastro de bandeiras de cartão de crédito"},
    {"CadastrodeReceituario", "Cadastros|Receituário agronômico", "Cadastro de receituário", 10, "ReceituarioCad_mercadoria"},
    {"ConfiguraesdeReceitas", "Cadastros|Receituário agronômico", "Configurações de receitas"},
    {"CadastrodeResponsvelTcnico", "Cadastros|Receituário agronômico", "Cadastro de responsável técnico"},

    // Sales
    {"NotaFiscal2", "Vendas", "Emitir nota fiscal", -1, "", "", true},
    {"erminaldeVenda1", "Vendas", "Emitir pedido de venda"},
    {"Condicional3", "Vendas", "Condicional"},
    {"DevoluoCondicional1", "Vendas", "Acertar condicional"},
    {"Devoluodeprodutos1", "Vendas", "Devolução de produtos"},
    {"FaturarCondicional1", "Vendas", "Faturar condicional"},
    {"Entregapedidospendentes1", "Vendas", "Entrega pedidos pendentes"},
    {"ConsultaComprasdoCliente1", "Vendas", "Vendas a clientes"},
    {"", "Vendas", "Acesso ao módulo de pedidos de lentes"},
    {"ReceiturioAgronmico", "Vendas", "Receituário agronômico", 101, "Emissao_Receituario"},

    // Daily work
    {"PDV1", "Movimentação", "Frente de Caixa", -1, "", "", true},
    {"PDV21", "Movimentação", "PDV 2 / Frente de caixa"},
    {"", "Movimentação|Caixa", "Abertura"},
    {"", "Movimentação|Caixa", "Lançamento extra caixa"},
    {"", "Movimentação|Caixa", "Consulta e fechamento"},
    {"", "Movimentação|Caixa", "Movimentos diários"},
    {"", "Movimentação|Caixa", "Emissão de recibos"},
    {"CancelamentodeVenda1", "Movimentação|Caixa", "Relatório de impressora fiscal"},
    {"LanarContasdeCaixa2", "Movimentação|Caixa", "Lançar livro caixa", -1, "", "F3"},
    {"Recebimentos1", "Movimentação|Contas a receber", "Receber contas", -1, "", "", true},
    {"RecebimentodeTtulosAgrupados1", "Movimentação|Contas a receber", "Receber contas agrupadas"},
    {"AgruparTitulos1", "Movimentação|Contas a receber", "Agrupar contas"},
    {"LanarTtulos1", "Movimentação|Contas a receber", "Lançar contas"},
    {"EstornarRecebimentos1", "Movimentação|Contas a receber", "Estornar recebimentos"},
    {"EstornodeTtulos1", "Movimentação|Contas a receber", "Estornar contas"},
    {"", "Movimentação|Contas a receber", "Lançar créditos de clientes"},
    {"", "Movimentação|Contas a receber", "Bloqueio de clientes"},
    {"", "Movimentação|Contas a receber", "Cartas de cobrança"},
    {"", "Movimentação|Contas a receber", "Baixar pontos do cartão fidelidade"},
    {"LeituradoArquivodeRetorno1", "Movimentação|Contas a receber", "Leitura do arquivo de retorno"},
    {"LancamentodeCheques1", "Movimentação|Cheques", "Lançamento de cheques"},
    {"CompensarCheques1", "Movimentação|Cheques", "Compensar cheques"},
    {"RetornodeCheques1", "Movimentação|Cheques", "Retorno de cheques"},
    {"", "Movimentação|Boletos", "Configuração de boletos bancários"},
    {"EmissodeBoletos1", "Movimentação|Boletos", "Emissão de boletos"},
    {"", "Movimentação|Boletos", "Impressão de boletos"},
    {"Reimpressodecarns1", "Movimentação|Boletos", "Reimpressão de carnês"},
    {"", "Movimentação|Boletos", "Exclusão de boletos"},
    {"LanarContas1", "Movimentação|Contas a pagar", "Lançar contas"},
    {"EfetuarPagamentos1", "Movimentação|Contas a pagar", "Efetuar pagamentos"},
    {"OutrasDespesas1", "Movimentação|Contas a pagar", "Estornar contas"},
    {"EstornarPagamentos1", "Movimentação|Contas a pagar", "Estornar pagamentos"},
    {"AgruparContas1", "Movimentação|Contas a pagar", "Agrupar contas"},
    {"Lanarcrditosafornecedores1", "Movimentação|Contas a pagar", "Lançar créditos a fornecedores"},
    {"Compras3", "Movimentação", "Compras"},
    {"OrdemdeServio1", "Movimentação", "Ordem de serviço"},
    {"Produtosdeassistncia1", "Movimentação", "Produtos de assistência"},
    {"ConhecimentodetransporteeletrnicoCTE1", "Movimentação", "Conhecimento de transporte eletrônico - CTE"},
    {"ManifestaodeDocumentoFiscalMDFe1", "Movimentação", "Manifestação de Documento  Fiscal - MDFe"},
    {"LanamentodeReduoZ1", "Movimentação", "Lançamento de redução Z"},
    {"GeraodoArquivoDigital1", "Movimentação|EFD PIS / COFINS / SINTEGRA", "Geração do arquivo - EFD PIS COFINS"},
    {"GeraodoArquivoSintegra1", "Movimentação|EFD PIS / COFINS / SINTEGRA", "Geração do arquivo - Sintegra"},
    {"ConfiguraoSpedPisCofins1", "Movimentação|EFD PIS / COFINS / SINTEGRA", "Configuração EFD PIS / COFINS"},
    {"UploaddedadosparaSIGA1", "Movimentação", "Upload de dados para o SIG@"},

    // The shop's desk programs
    {"AberturadeCaixas1", "PDV", "Abertura de caixas"},
    {"FechamentodosCaixas1", "PDV", "Fechamento dos caixas"},
    {"AtualizaodePreos1", "PDV", "Atualização de preços"},
    {"AtualizaoparaPDVmodelonovo1", "PDV", "Atualização para PDV modelo novo"},
    {"LanarsaldodecontasparaWEB1", "PDV", "Lançar saldo de contas para WEB"},

    // Reports
    {"Produtos3", "Relatórios|Estoque", "Produtos"},
    {"Logdepreos1", "Relatórios|Estoque", "Log de preços"},
    {"LogEstoque1", "Relatórios|Estoque", "Log estoque"},
    {"PerdaseSobrasdoEstoque1", "Relatórios|Estoque", "Perdas e sobras do estoque"},
    {"rocasdeEstoqueentreEmpresas2", "Relatórios|Estoque", "Trocas de estoque entre empresas"},
    {"Produodoestoque1", "Relatórios|Estoque", "Produção do estoque"},
    {"Relatoriodeprodutoscompostos1", "Relatórios|Estoque", "Relatório de produtos compostos"},
    {"LivrodeInventrioProdutos1", "Relatórios|Estoque", "Livro de inventário - produtos"},
    {"AnalisedeEstoque1", "Relatórios|Estoque", "Análise de estoque"},
    {"CurvaABC1", "Relatórios|Estoque", "Curva ABC de vendas"},
    {"CurvaABCdecompras1", "Relatórios|Estoque", "Curva ABC de compras"},
    {"Sugestodecompra1", "Relatórios|Estoque", "Sugestão para compras"},
    {"MediadeCompraeVenda1", "Relatórios|Estoque", "Média de compra e venda"},
    {"InventriodeAgrotxicos1", "Relatórios|Estoque", "Inventário de agrotóxicos"},
    {"Compras4", "Relatórios", "Compras"},
    {"CupomFiscal1", "Relatórios|Vendas", "Cupom Fiscal"},
    {"NotaFiscal1", "Relatórios|Vendas", "Nota fiscal"},
    {"Condicional4", "Relatórios|Vendas", "Condicional"},
    {"otalizadordevendas1", "Relatórios|Vendas", "Totalizador de lucro de vendas"},
    {"Positivaodevendedores1", "Relatórios|Vendas", "Positivação de vendedores"},
    {"Anlisedepotencial1", "Relatórios|Vendas", "Análise de potencial"},
    {"Vendedores2", "Relatórios|Vendas", "Vendedores"},
    {"ComissodeOperaes1", "Relatórios|Vendas", "Comissão de operações"},
    {"Comissopordepartamentos1", "Relatórios|Vendas", "Comissão por departamentos"},
    {"MovimentaoGeral1", "Relatórios|Vendas", "Comissão de vendas"},
    {"PlanilhadeCarga1", "Relatórios|Vendas", "Pedidos de venda (planilha de carga)"},
    {"Clientes4", "Relatórios|Cadastros", "Clientes"},
    {"Fornecedores4", "Relatórios|Cadastros", "Fornecedores"},
    {"Cheques3", "Relatórios", "Cheques"},
    {"PosiodasContas1", "Relatórios|Contas a receber", "Contas a receber"},
    {"ExtratodeClientes2", "Relatórios|Contas a receber", "Extrato de clientes"},
    {"Recebimentos2", "Relatórios|Contas a receber", "Recebimentos"},
    {"DirioAuxiliar1", "Relatórios|Contas a receber", "Diário auxiliar"},
    {"PrevisodeRecebimentos1", "Relatórios|Contas a receber", "Previsão de recebimentos por data"},
    {"Previsoderecebimentos21", "Relatórios|Contas a receber", "Previsão de recebimentos por período"},
    {"ComissaodeVendedorespContas1", "Relatórios|Contas a receber", "Comissão de vendedores"},
    {"Previsoderecebimentodecomisses1", "Relatórios|Contas a receber", "Previsão de recebimento de comissões"},
    {"", "Relatórios|Contas a receber", "Contas de clientes"},
    {"PosioodasContas1", "Relatórios|Contas a pagar", "Contas a pagar"},
    {"PrevisodePagamentos1", "Relatórios|Contas a pagar", "Previsão de pagamentos"},
    {"Pagamentos1", "Relatórios|Contas a pagar", "Pagamentos efetuados"},
    {"ExtratodeFornecedores1", "Relatórios|Contas a pagar", "Cadastro de contas"},
    {"Extratodecrditos1", "Relatórios|Contas a pagar", "Extrato de créditos"},
    {"LivrodeCaixa1", "Relatórios|Caixa", "Livro de caixa"},
    {"AvaliaoOramentria1", "Relatórios|Caixa", "Plano de contas"},
    {"FluxodeCaixa2", "Relatórios|Caixa", "Fluxo de caixa"},
    {"ContadeBancos1", "Relatórios|Caixa", "Extrato de contas bancárias"},
    {"LivroCaixaPrevisodelanamentps1", "Relatórios|Caixa", "Livro Caixa - Previsão de lançamentos"},
    {"OrdemdeServio2", "Relatórios", "Ordem de serviço"},
    {"Comissodemecanicos1", "Relatórios", "Comissão de mecânicos"},
    {"Mecnicos2", "Relatórios", "Funcionários"},
    {"ConhecimentodetransporteeletrnicoCTE2", "Relatórios", "Conhecimento de transporte eletrônico - CTE"},

    // Enquiries
    {"InformativoVorlen1", "Consultas", "Indicadores", -1, "", "", true},
    {"", "Consultas", "Consulta de produtos por número serial"},
    {"", "Consultas", "Consulta de lotes de produtos"},

    // Management
    {"DadosdaEmpresa1", "Gerência", "Dados da empresa"},
    {"ConfiguracoesGerais1", "Gerência", "Configurações gerais"},
    {"Usuarios1", "Gerência", "Usuários"},
    {"NiveisdeAcesso1", "Gerência", "Níveis de acesso"},
    {"LocalizacaoBancos1", "Gerência", "Localização dos bancos de dados"},
    {"BancoGerencial1", "Gerência", "Banco de dados gerencial"},
    {"", "Gerência", "Configuração nota fiscal eletrônica"},
    {"EFSitef1", "Gerência", "TEF - Sitef"},
    {"EFVisaMasterAmex1", "Gerência", "TEF - Visa / Master / Amex"},
    {"VerificarArquivosXML1", "Gerência|Operações com arquivos", "Verificar Arquivos XML"},
    {"", "Gerência|Operações com arquivos", "Verifica abertura de arquivos"},
    {"VerificaAberturadeArquivos1", "Gerência|Operações com arquivos", "Verifica abertura de arquivos SPED"},
    {"", "Gerência", "UpGrade de dados"},
    {"", "Gerência", "Atualização da estrutura de dados"},
    {"Atualizaesdosistema1", "Gerência", "Atualizações do sistema"},
    {"Sair1", "Gerência", "Sair", -1, "", "", true, true},

    // Support
    {"SuporteOnline1", "Suporte", "Suporte online", 991, "", "", false, true},
    {"TeamViewer1", "Suporte", "Conexão remota TeamViewer", 992, "", "", false, true},
    {"Ammy1", "Suporte", "Conexão remota Ammy", 993, "", "", false, true},
    {"TelefonesSuporte1", "Suporte", "Telefones do suporte", 994, "", "", false, true},
    {"WhatsAppSuporte1", "Suporte", "WhatsApp do suporte", 995, "", "", false, true},
    {"AnyDesk1", "Suporte", "Conexão remota AnyDesk", 996, "", "", false, true},
};
// clang-format on

QHash<QString, AcaoMenu>& acoes()
{
    // Items of the libraries below the shell that work from the start.
    static QHash<QString, AcaoMenu> h{{QStringLiteral("UPGRADEDEDADOS1"), &AcaoUpGradeDeDados},
                                      {QStringLiteral("ATUALIZAODAESTRUTURADEDADOS1"), &AcaoAtualizacaoEstrutura},
                                      {QStringLiteral("PRODUTOS1"), &AcaoCadastroProdutos},
                                      {QStringLiteral("PREOSDABALANA1"), &AcaoComunicaBalanca},
                                      {QStringLiteral("GRUPOSDECLIENTES1"), &AcaoGruposClientes},
                                      {QStringLiteral("CADASTRO1"), &AcaoCadastroClientes},
                                      {QStringLiteral("VECULOSDECLIENTES1"), &AcaoVeiculosClientes},
                                      {QStringLiteral("CADASTRO2"), [] { AcaoVendedores(false); }},
                                      {QStringLiteral("POLTICADECOMISSES1"), [] { AcaoVendedores(true); }},
                                      {QStringLiteral("ACESSOAOMDULODEPEDIDOSDELENTES1"), &AcaoPedidosOtica},
                                      {QStringLiteral("NATUREZADEOPERAES1"), &AcaoNaturezas},
                                      {QStringLiteral("PLANODECONTAS1"), &AcaoPlanoContas},
                                      {QStringLiteral("CONTASBANCRIAS1"), &AcaoContasBancarias},
                                      {QStringLiteral("LANARCONTASDECAIXA2"), &AcaoLancaLivroCaixa},
                                      {QStringLiteral("LIVRODECAIXA1"), &AcaoLivroCaixa},
                                      {QStringLiteral("CONTADEBANCOS1"), &AcaoExtratoBancos},
                                      {QStringLiteral("FLUXODECAIXA2"), &AcaoFluxoCaixa},
                                      {QStringLiteral("INFORMATIVOVORLEN1"), &AcaoIndicadores},
                                      {QStringLiteral("LIVROCAIXAPREVISODELANAMENTPS1"), &AcaoPrevisaoLivroCaixa},
                                      {QStringLiteral("AVALIAOORAMENTRIA1"), &AcaoBalanceteGerencial},
                                      {QStringLiteral("CADASTRODECAIXAS1"), [] { AcaoCaixas(QStringLiteral("Caixa")); }},
                                      {QStringLiteral("TRIBUTAODOSCAIXAS1"), [] { AcaoCaixas(QStringLiteral("Tributos")); }},
                                      {QStringLiteral("FORMASDEPAGAMENTODOSCAIXAS1"), [] { AcaoCaixas(QStringLiteral("FormasPgto")); }},
                                      {QStringLiteral("CADASTRODEFORMASDEPAGAMENTO1"), &AcaoFormasPagamento},
                                      {QStringLiteral("CADASTRODEBANDEIRASDECARTODECRDITO1"), &AcaoBandeirasCartao},
                                      {QStringLiteral("HISTRICOSDENOTASFISCAIS1"), &AcaoHistoricosNotas},
                                      {QStringLiteral("CADASTRODENDICES1"), &AcaoIndicesPagar},
                                      {QStringLiteral("CADASTRODECARTESDEBITOCRDITO1"), &AcaoCartoesCredito},
                                      {QStringLiteral("VECULOSPARACTE1"), &AcaoVeiculosEmpresa},
                                      {QStringLiteral("CONFIGURAESDERECEITAS"), &AcaoConfigReceitas},
                                      {QStringLiteral("CADASTRODERESPONSVELTCNICO"), &AcaoTecnicosAgricolas},
                                      {QStringLiteral("CADASTRODERECEITUARIO"), &AcaoReceituarioMercadorias},
                                      {QStringLiteral("RECEITURIOAGRONMICO"), &AcaoReceitasAgronomicas},
                                      {QStringLiteral("INVENTRIODEAGROTXICOS1"), &AcaoInventarioAgrotoxicos},
                                      {QStringLiteral("UPLOADDEDADOSPARASIGA1"), &AcaoUploadSiga},
                                      {QStringLiteral("CONHECIMENTODETRANSPORTEELETRNICOCTE1"), &AcaoCte},
                                      {QStringLiteral("MANIFESTAODEDOCUMENTOFISCALMDFE1"), &AcaoMdfe},
                                      {QStringLiteral("TRIBUTAOICMS1"), &AcaoTributosIcms},
                                      {QStringLiteral("TRIBUTAOPISCOFINS1"), &AcaoTributosPC},
                                      {QStringLiteral("ALQUOTASDETRIBUTAOECF1"), &AcaoAliquotasEcf},
                                      {QStringLiteral("DEPARTAMENTOS1"), &AcaoDepartamentos},
                                      {QStringLiteral("AJUSTARPREOS1"), &AcaoAjustaPrecos},
                                      {QStringLiteral("PRODUCAODEESTOQUE1"), &AcaoProducaoEstoque},
                                      {QStringLiteral("PERDASDEESTOQUE1"), &AcaoPerdasEstoque},
                                      {QStringLiteral("PEDIDOSTROCAENTREEMPRESAS1"), &AcaoPedidosTroca},
                                      {QStringLiteral("PROMOESPORGRUPO1"), &AcaoPromocoesGrupo},
                                      {QStringLiteral("CONSULTADEPRODUTOSPORNMEROSERIAL1"), &AcaoConsultaSerial},
                                      {QStringLiteral("CONSULTADELOTESDEPRODUTOS1"), &AcaoConsultaLotes},
                                      {QStringLiteral("CONTASDIVERSAS1"), &AcaoContasDiversas},
                                      {QStringLiteral("FORNECEDORES1"), &AcaoFornecedores},
                                      {QStringLiteral("GRUPODEFORNECEDORES1"), &AcaoGruposFornecedores},
                                      {QStringLiteral("TRANSPORTADORES1"), &AcaoTransportadores},
                                      {QStringLiteral("FUNCIONRIOS1"), &AcaoFuncionarios},
                                      {QStringLiteral("PRODUTOSDEASSISTNCIA1"), &AcaoProdutosAssistencia},
                                      {QStringLiteral("ORDEMDESERVIO1"), &AcaoOrdemServico},
                                      {QStringLiteral("MECNICOS2"), &AcaoRelatorioFuncionarios},
                                      {QStringLiteral("COMISSODEMECANICOS1"), &AcaoComissaoMecanicos},
                                      {QStringLiteral("ORDEMDESERVIO2"), &AcaoRelatorioOrdens},
                                      {QStringLiteral("CONHECIMENTODETRANSPORTEELETRNICOCTE2"), &AcaoRelatorioCte},
                                      {QStringLiteral("MOVIMENTODESALDOFLEX1"), &AcaoSaldoFlex},
                                      {QStringLiteral("CONFIGURAODEGRADES1"), &AcaoConfigGrades},
                                      {QStringLiteral("LANCAMENTODECHEQUES1"), [] { AcaoCheques(QStringLiteral("INCLUIR")); }},
                                      {QStringLiteral("COMPENSARCHEQUES1"), [] { AcaoCheques(QStringLiteral("BAIXA_CHQ")); }},
                                      {QStringLiteral("RETORNODECHEQUES1"), [] { AcaoCheques(QStringLiteral("RETORNA_CHQ")); }},
                                      {QStringLiteral("EMISSODEBOLETOS1"), &AcaoEmissaoBoletos},
                                      {QStringLiteral("IMPRESSODEBOLETOS1"), &AcaoImpressaoBoletos},
                                      {QStringLiteral("LEITURADOARQUIVODERETORNO1"), &AcaoLeituraRetorno},
                                      {QStringLiteral("EXCLUSODEBOLETOS1"), &AcaoExclusaoBoletos},
                                      {QStringLiteral("CONFIGURAODEBOLETOSBANCRIOS1"), &AcaoConfigBoletos},
                                      {QStringLiteral("NOTAFISCAL2"), &AcaoNotaFiscal},
                                      {QStringLiteral("CONSULTACOMPRASDOCLIENTE1"), &AcaoVendasClientes},
                                      {QStringLiteral("LANARCONTAS1"), &AcaoLancarContasPagar},
                                      {QStringLiteral("COMPRAS3"), &AcaoCompras},
                                      {QStringLiteral("VERIFICARARQUIVOSXML1"), &AcaoVerificarXml},
                                      {QStringLiteral("EFETUARPAGAMENTOS1"), [] { AcaoPagarContas(false); }},
                                      {QStringLiteral("OUTRASDESPESAS1"), [] { AcaoPagarContas(true); }},
                                      {QStringLiteral("RECEBIMENTOS1"), &AcaoReceberContas},
                                      {QStringLiteral("RECEBIMENTODETTULOSAGRUPADOS1"), [] { AcaoReceberContasAgrupadas(QStringLiteral("PAGAR")); }},
                                      {QStringLiteral("AGRUPARTITULOS1"), [] { AcaoReceberContasAgrupadas(QStringLiteral("AGRUPAR")); }},
                                      {QStringLiteral("ESTORNARRECEBIMENTOS1"), &AcaoEstornoRecebimentos},
                                      {QStringLiteral("LANARTTULOS1"), &AcaoLancarContasReceber},
                                      {QStringLiteral("ESTORNODETTULOS1"), &AcaoEstornarContasReceber},
                                      {QStringLiteral("REIMPRESSODECARNS1"), &AcaoReimpressaoCarnes},
                                      {QStringLiteral("ESTORNARPAGAMENTOS1"), &AcaoEstornarPagamentos},
                                      {QStringLiteral("LANARCRDITOSAFORNECEDORES1"), &AcaoCreditosFornecedores},
                                      {QStringLiteral("AGRUPARCONTAS1"), &AcaoAgruparContasPagar},
                                      {QStringLiteral("LANARCRDITOSDECLIENTES1"), &AcaoCreditosClientes},
                                      {QStringLiteral("BLOQUEIODECLIENTES1"), &AcaoBloqueioClientes},
                                      {QStringLiteral("CARTASDECOBRANA1"), &AcaoCartasCobranca},
                                      {QStringLiteral("CONTASDECLIENTES1"), &AcaoTitulosClientes},
                                      {QStringLiteral("CHEQUES3"), &AcaoRelatorioCheques},
                                      {QStringLiteral("BAIXARPONTOSDOCARTOFIDELIDADE1"), &AcaoBaixarPontos},
                                      {QStringLiteral("PRODUTOS3"), &AcaoRelatorioProdutos},
                                      {QStringLiteral("LOGDEPREOS1"), &AcaoLogPrecos},
                                      {QStringLiteral("LOGESTOQUE1"), &AcaoLogEstoque},
                                      {QStringLiteral("PERDASESOBRASDOESTOQUE1"), &AcaoRelatorioPerdasEstoque},
                                      {QStringLiteral("ROCASDEESTOQUEENTREEMPRESAS2"), &AcaoRelatorioTrocasEstoque},
                                      {QStringLiteral("PRODUODOESTOQUE1"), &AcaoRelatorioProducaoEstoque},
                                      {QStringLiteral("LIVRODEINVENTRIOPRODUTOS1"), &AcaoLivroInventario},
                                      {QStringLiteral("CURVAABC1"), &AcaoCurvaABC},
                                      {QStringLiteral("CURVAABCDECOMPRAS1"), &AcaoCurvaABCCompras},
                                      {QStringLiteral("SUGESTODECOMPRA1"), &AcaoSugestaoCompra},
                                      {QStringLiteral("MEDIADECOMPRAEVENDA1"), &AcaoMediaCompraVenda},
                                      {QStringLiteral("RELATORIODEPRODUTOSCOMPOSTOS1"), &AcaoProdutosCompostos},
                                      {QStringLiteral("ANALISEDEESTOQUE1"), &AcaoAnaliseEstoque},
                                      {QStringLiteral("POSIODASCONTAS1"), &AcaoRelatorioContasAReceber},
                                      {QStringLiteral("EXTRATODECLIENTES2"), &AcaoExtratoClientes},
                                      {QStringLiteral("RECEBIMENTOS2"), &AcaoRecebimentosClientes},
                                      {QStringLiteral("DIRIOAUXILIAR1"), &AcaoDiarioAuxiliar},
                                      {QStringLiteral("PREVISODERECEBIMENTOS1"), &AcaoPrevisaoRecebimentosData},
                                      {QStringLiteral("PREVISODERECEBIMENTOS21"), &AcaoPrevisaoRecebimentosPeriodo},
                                      {QStringLiteral("CUPOMFISCAL1"), &AcaoRelatorioCupomFiscal},
                                      {QStringLiteral("CONDICIONAL4"), &AcaoRelatorioCondicional},
                                      {QStringLiteral("CLIENTES4"), &AcaoRelatorioClientes},
                                      {QStringLiteral("FORNECEDORES4"), &AcaoRelatorioFornecedores},
                                      {QStringLiteral("OTALIZADORDEVENDAS1"), &AcaoTotalizadorLucroVendas},
                                      {QStringLiteral("POSITIVAODEVENDEDORES1"), &AcaoPositivacaoVendedores},
                                      {QStringLiteral("ANLISEDEPOTENCIAL1"), &AcaoAnalisePotencial},
                                      {QStringLiteral("VENDEDORES2"), &AcaoRelatorioVendedores},
                                      {QStringLiteral("COMISSODEOPERAES1"), &AcaoComissaoOperacoes},
                                      {QStringLiteral("COMISSOPORDEPARTAMENTOS1"), &AcaoComissaoDepartamentos},
                                      {QStringLiteral("MOVIMENTAOGERAL1"), &AcaoComissaoVendas},
                                      {QStringLiteral("PLANILHADECARGA1"), &AcaoPlanilhasCarga},
                                      {QStringLiteral("COMISSAODEVENDEDORESPCONTAS1"), &AcaoComissaoReceber},
                                      {QStringLiteral("PREVISODERECEBIMENTODECOMISSES1"), &AcaoPrevisaoComissao},
                                      {QStringLiteral("COMPRAS4"), &AcaoRelatorioCompras},
                                      {QStringLiteral("NOTAFISCAL1"), &AcaoRelatorioNotaFiscal},
                                      {QStringLiteral("POSIOODASCONTAS1"), &AcaoRelatorioContasAPagar},
                                      {QStringLiteral("PREVISODEPAGAMENTOS1"), &AcaoPrevisaoPagamentos},
                                      {QStringLiteral("PAGAMENTOS1"), &AcaoPagamentosEfetuados},
                                      {QStringLiteral("EXTRATODECRDITOS1"), &AcaoExtratoCreditosPagar},
                                      {QStringLiteral("EXTRATODEFORNECEDORES1"), &AcaoTitulosContasPagar},
                                      {QStringLiteral("PDV1"), [] { AcaoFrenteCaixa(false); }},
                                      {QStringLiteral("PDV21"), [] { AcaoFrenteCaixa(true); }}};
    return h;
}

} // namespace

QString nomeDoTitulo(const QString& titulo)
{
    QString out;
    for (QChar c : titulo)
        if (c.unicode() < 128 && c.isLetterOrNumber()) out += c;
    return out;
}

const std::vector<ItemMenu>& itensMenu()
{
    static const std::vector<ItemMenu> itens = [] {
        std::vector<ItemMenu> v;
        QHash<QString, int> usados; // upper case: rights are looked up without case
        for (const Linha& l : kLinhas)
            if (*l.nome) usados.insert(QString::fromUtf8(l.nome).toUpper(), 1);
        for (const Linha& l : kLinhas) {
            ItemMenu i;
            i.caminho = QString::fromUtf8(l.caminho);
            i.titulo = QString::fromUtf8(l.titulo);
            i.nome = QString::fromUtf8(l.nome);
            if (i.nome.isEmpty()) {
                // Named like the caption, numbered from 1 among items of the same caption.
                const QString base = nomeDoTitulo(i.titulo);
                QString nome;
                int n = 0;
                do nome = base + QString::number(++n);
                while (usados.contains(nome.toUpper()));
                i.nome = nome;
            }
            usados.insert(i.nome.toUpper(), 1);
            i.codigo = l.codigo;
            i.chave = QString::fromUtf8(l.chave);
            i.atalho = QString::fromUtf8(l.atalho);
            i.barra = l.barra;
            i.semDireito = l.semDireito;
            v.push_back(i);
        }
        return v;
    }();
    return itens;
}

const ItemMenu* itemMenu(const QString& nome)
{
    for (const ItemMenu& i : itensMenu())
        if (i.nome.compare(nome, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

const ItemMenu* itemPorCodigo(int codigo, const QString& chave)
{
    if (codigo > 0)
        for (const ItemMenu& i : itensMenu())
            if (i.codigo == codigo) return &i;
    if (!chave.trimmed().isEmpty())
        for (const ItemMenu& i : itensMenu())
            if (!i.chave.isEmpty() && i.chave.compare(chave.trimmed(), Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

QStringList menusPrincipais()
{
    QStringList out;
    for (const ItemMenu& i : itensMenu()) {
        const QString topo = i.caminho.section(QLatin1Char('|'), 0, 0);
        if (!out.contains(topo)) out << topo;
    }
    return out;
}

void RegistraAcaoMenu(const QString& nome, AcaoMenu acao)
{
    acoes().insert(nome.toUpper(), std::move(acao));
}

void RemoveAcaoMenu(const QString& nome)
{
    acoes().remove(nome.toUpper());
}

const AcaoMenu* acaoMenu(const QString& nome)
{
    auto& h = acoes();
    auto it = h.constFind(nome.toUpper());
    return it == h.constEnd() ? nullptr : &it.value();
}
