#pragma once
// The bank context: what the choice of a bank (and, for the banks kept per wallet, a wallet)
// prepares from its settings in CONFIG_BOLETOS for slip creation, the slip codes, the
// remittance writers and printing. Nothing of it is stored. A choice writes only the fields its
// bank uses; the others keep what an earlier choice left (the context lives as long as the
// issue that made it).
#include <QString>
#include <QtGlobal>
#include <functional>

class TfrmConfigBoletos;

namespace vk::boletos {

// The bank numbers the system serves. Cressol is kept as 2372; 133 comes in as Cressol too.
enum Banco : int {
    BancoDoBrasil = 1,
    Santander = 33,
    Banrisul = 41,
    Caixa = 104,
    Bradesco = 237,
    Itau = 341,
    HSBC = 399,
    Sicredi = 748,
    Sicoob = 756,
    Cressol = 2372,
    CressolCompensacao = 133,
};

// Whether the bank keeps its settings per wallet (Caixa, Bradesco, HSBC, Santander, Cressol,
// Sicredi, Sicoob) or once for the bank (Banco do Brasil, Banrisul, Itaú).
bool porCarteira(int banco);
// The settings' key prefix of a bank ("BB_", "SC_"...); empty for a number outside the ten.
QString prefixoDoBanco(int banco);
// 133 becomes 2372; other numbers stay.
int bancoNormalizado(int banco);

struct ContextoBanco {
    int Banco_Selecionado = 0;
    QString Carteira;
    int Carteira_Num = 0;
    int Chave_Remessa = 0;
    QString Arquivo_Remessa;
    QString Cnpj_Cedente, Tipo_Cedente, Nome_Cedente;
    qint64 Agencia = 0, Agencia_DV = 0, Conta = 0, Conta_DV = 0, Posto = 0;
    QString Agencia_Txt, Conta_Txt;
    QString Tipo_Carteira_BB, Convenio_BB, Carteira_BB, Variacao_BB;
    QString Tipo_Carteira, Codigo_Cedente, Codigo_Office;
    int Cnab_Banrisul = 0;
    QString Tipo_Carteira_Itau;
    int Cnab_Itau = 0;
    QString Sacador_Nome, Sacador_Cnpj, Sacador_Rua, Sacador_Bairro, Sacador_Cidade, Sacador_Uf, Sacador_Cep;
    QString Codigo_Empresa, Tipo_Carteira_Brd;
    QString Layout_Cressol, Convenio;
    QString Codigo_Beneficiario, Tipo_Carteira_Sicoob, Modalidade;
    QString Layout_Cef, Tipo_Carteira_Cef, Tipo_Pessoa_Cef;
    QString Conta_Txt_HSBC, Faixa_NN;
    QString Conta_Corrente_Txt, Conta_Digitos, Conta_Final, Codigo_Transmissao, Tipo_Carteira_Sant;
    int Cnab_Santander = 0;
    QString Distribuicao, Postagem, Codigo_Cobranca, Tipo_Juros, Aceite, Juros_Campo, Multa_Campo;
    QString Protesto_Codigo, Protesto_Dias, Protesto_Dias3, Protesto_Indicador, Forma_Protesto;
    QString Negativacao_Codigo, Negativacao_Dias;
    // The caption of the chosen bank (and wallet), as the issue window shows it.
    QString lblBancoSelecionado;
    // The wallet's name in the wallet list ("3 - Boletos Caixa"), for the caption.
    QString nomeCarteira;
};

// Opens (or finds) the remittance of the chosen bank and wallet and sets Chave_Remessa and
// Arquivo_Remessa. The remittance frame supplies it; a choice without one fills only the
// context (as the slip-deletion window does).
using AbreRemessa = std::function<void(ContextoBanco&)>;

// Fills the context of the bank and, for the banks kept per wallet, the wallet `carteira`
// (its number as text), then opens its remittance through `abreRemessa` when one is given.
// A setting read as a number that is not one ends the choice: the answer is the message that
// names the setting (empty when the choice was made). An unknown bank answers
// "Banco não selecionado".
QString carregaContextoBanco(ContextoBanco& ctx, TfrmConfigBoletos& config, int banco, const QString& carteira = {},
                             const QString& nomeCarteira = {}, const AbreRemessa& abreRemessa = {});

} // namespace vk::boletos
