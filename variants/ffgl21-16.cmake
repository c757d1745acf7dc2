# qvorKnobscatter16-v2.1-ffgl21-x64: FFGL 2.1 build with 16 float parameters.
set(VARIANT_BUILD 21)
set(VARIANT_PARAM_COUNT 16)
set(VARIANT_DELIVERABLE "qvorKnobscatter16-v2.1-ffgl21-x64")
set(VARIANT_PLUGIN_NAME "_Knobscatter16")
set(VARIANT_PLUGIN_ID "_K16")
set(VARIANT_DESCRIPTION "Dummy plugin with 16 parameters")
